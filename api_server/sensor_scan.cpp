#include "api_server/sensor_scan.h"

#include "api_server/result_codes.h"
#include "platform/win32/debug_trace.h"
#include "sensor_interface/sensor_registry.h"
#include "support/velmora/sensor_info.h"
#include "support/velmora/usb_presence.h"

#include <objbase.h>

#include <cstring>

namespace fp::api {
namespace {

constexpr std::size_t kMaxClsidText = 255;

// The driver classes with a resolution of their own.
constexpr Guid k700DpiDriver = {
    0xA82317DD, 0x7B4E, 0x43D0, {0x88, 0x0C, 0xF2, 0x48, 0x10, 0xBD, 0x0B, 0x8A}};
constexpr Guid k508DpiDriver = {
    0x1111437A, 0x1823, 0x49DE, {0xAF, 0x6A, 0xFC, 0x92, 0x06, 0xEB, 0x7E, 0xF6}};
constexpr Guid k381DpiDriver = {
    0xCD75D42E, 0xF6C4, 0x486D, {0x99, 0x5B, 0x13, 0x5C, 0x73, 0x0E, 0xCF, 0x38}};
constexpr Guid k363DpiDriver = {
    0xF88A9661, 0x2BED, 0x455D, {0x9D, 0x2F, 0x2A, 0x7F, 0x59, 0xFD, 0xA0, 0xC8}};

std::optional<Guid> ParseGuid(const std::wstring& text) {
  GUID parsed{};
  if (FAILED(CLSIDFromString(text.c_str(), &parsed))) return std::nullopt;
  return ToGuid(parsed);
}

int CountPresent(const Guid& interfaceClass, std::uint32_t productId, std::uint32_t vendorId) {
  return CheckUsbDevice(ToWindowsGuid(interfaceClass), productId, vendorId);
}

}  // namespace

int CheckUsbDevice(const GUID& interfaceClass, std::uint32_t productId, std::uint32_t vendorId) {
  win32::Trace("CheckUsbDevice start");
  const int count = presence::CountPresentInterfaces(interfaceClass, productId, vendorId);
  for (int i = 0; i < count; ++i) win32::Trace("CheckUsbDevice success");
  win32::Trace("CheckUsbDevice end");
  return count;
}

std::optional<std::vector<SensorListEntry>> ScanSensorRegistrations() {
  win32::Trace("EnumSensorFromReg Start");
  const auto names = sensor::ReadSensorKeyNames();
  if (!names || names->empty()) {
    win32::Trace("RegOpenKeyEx fail  VELMORA_COM_NOEXIST");
    return std::nullopt;
  }
  std::vector<SensorListEntry> list;
  for (const std::wstring& name : *names) {
    const auto values = sensor::ReadSensorKey(name);
    if (!values) continue;
    RegistrationValues read;
    // kSensorNumberNames order: imgWidth, imgHeight, devicePid, deviceVid, imageProcessing,
    // version, bootPriority, deviceCode.
    for (std::size_t i = 0; i < read.numbers.size(); ++i) read.numbers[i] = values->numbers[i];
    read.deviceCode = values->numbers[7];
    read.devType = values->devType;
    read.verticalFlip = values->verticalFlip;
    read.product = values->product;
    if (values->deviceClsid) read.interfaceClass = ParseGuid(*values->deviceClsid);
    const Guid driver = ParseGuid(name).value_or(Guid{});
    AppendWithAlternatives(EntryFromRegistration(driver, read, CountPresent), CountPresent, list);
  }
  return list;
}

short ReadSensorInfo(std::wstring_view clsidText, SensorInfo& info) {
  if (clsidText.empty() || clsidText.size() > kMaxClsidText) {
    std::memset(&info, 0, sizeof info);
    return kErrRegistrationMissing;
  }
  presence::StartSensorInfo(clsidText, info);
  const auto values = sensor::ReadSensorKey(std::wstring(clsidText));
  if (!values) return kErrRegistrationMissing;
  presence::FillSensorNumbers(*values, info);
  info.present = 0;
  return kOk;
}

int SensorDpiByClsid(const Guid& driver) {
  if (driver == k700DpiDriver) return 700;
  if (driver == k508DpiDriver) return 508;
  if (driver == k381DpiDriver) return 381;
  if (driver == k363DpiDriver) return 363;
  return 500;
}

bool KeepsNoAidPrefixSwitch(const Guid& driver) { return driver == k700DpiDriver; }

}  // namespace fp::api
