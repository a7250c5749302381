#include "capture_control/core/formats/device_info_record.h"

#include <algorithm>
#include <cstring>

namespace fp {
namespace {

template <std::size_t N>
void PutText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  const char* end = std::find(field, field + N, '\0');
  return std::string_view(field, static_cast<std::size_t>(end - field));
}

MOR_DEVICE_INFO ZeroRecord() {
  MOR_DEVICE_INFO record;
  std::memset(&record, 0, sizeof record);
  return record;
}

constexpr std::string_view kVendor = "Morvane";
constexpr std::string_view kVersion = "5.2.1.3";
constexpr std::size_t kAidLength = 7;

}  // namespace

MOR_DEVICE_INFO FixedDeviceInfo() {
  MOR_DEVICE_INFO record = ZeroRecord();
  PutText(record.vendorName, kVendor);
  record.deviceCode = 123;
  PutText(record.flag, "1");
  PutText(record.deviceAid, "FA2A077");
  record.productId = 456;
  record.vendorId = 789;
  PutText(record.serial, "00-00");
  PutText(record.makerName, kVendor);
  PutText(record.version, kVersion);
  PutText(record.secondVersion, "1.2.3.4");
  return record;
}

MOR_DEVICE_INFO LocalDeviceInfo(const DeviceDetails& details) {
  MOR_DEVICE_INFO record = ZeroRecord();
  PutText(record.secondVersion, kVersion);
  PutText(record.version, kVersion);
  if (details.aid.size() >= kAidLength)
    PutText(record.deviceAid, details.aid.substr(0, kAidLength));
  PutText(record.flag, "1");
  record.productId = details.productId;
  record.vendorId = details.vendorId;
  record.deviceCode = details.deviceCode;
  PutText(record.serial, details.serial);
  PutText(record.vendorName, kVendor);
  PutText(record.makerName, kVendor);
  return record;
}

std::string PrintDeviceInfo(const MOR_DEVICE_INFO& record) {
  std::string text;
  const auto add = [&text](std::string_view piece, bool last = false) {
    text += piece;
    if (!last) text += ';';
  };
  add(FieldText(record.secondVersion));
  add(FieldText(record.deviceAid));
  add(FieldText(record.flag));
  add(std::to_string(record.productId));
  add(std::to_string(record.vendorId));
  add(FieldText(record.serial));
  add(std::to_string(record.deviceCode));
  add(FieldText(record.vendorName));
  add(FieldText(record.makerName));
  add(FieldText(record.version), true);
  return text;
}

}  // namespace fp
