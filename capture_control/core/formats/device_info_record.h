// The device-information record that a USB key keeps: 112 bytes, texts zero-terminated within
// their fields (a full field has no terminator), integers little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fp {

#pragma pack(push, 1)
struct MOR_DEVICE_INFO {
  char vendorName[12];
  std::int16_t deviceCode;
  char flag[2];  // "1" in every record the control makes
  char deviceAid[8];
  std::int32_t productId;
  std::int32_t vendorId;
  char serial[56];
  char makerName[8];
  char version[8];
  char secondVersion[8];
};
#pragma pack(pop)
static_assert(sizeof(MOR_DEVICE_INFO) == 112);

// The fixed record that the page's UsbKey_WriteDeviceInfo writes, whatever text it passes.
MOR_DEVICE_INFO FixedDeviceInfo();

// The device's own details, for a device that keeps no record (key mode off). The AID goes in
// only when it has at least 7 characters, and then its first 7; the serial is cut to its field.
struct DeviceDetails {
  std::string_view aid;
  std::string_view serial;
  std::int32_t productId = 0;
  std::int32_t vendorId = 0;
  std::int16_t deviceCode = 0;
};
MOR_DEVICE_INFO LocalDeviceInfo(const DeviceDetails& details);

// "second version;AID;flag;product id;vendor id;serial;device code;vendor;maker;version".
// Each text ends at its first zero byte or at the end of its field.
std::string PrintDeviceInfo(const MOR_DEVICE_INFO& record);

}  // namespace fp
