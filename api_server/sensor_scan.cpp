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
    // The value's presence is what counts; a text that does not parse names the zero class.
    if (values->deviceClsid) read.interfaceClass = ParseGuid(*values->deviceClsid).value_or(Guid{});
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

}  // namespace fp::api
