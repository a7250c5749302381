#include "capture_control/frontends/activex/sensor_watch.h"

#include "common/text.h"
#include "sensor_interface/sensor_registry.h"

#include <objbase.h>

#include <cwchar>
#include <iterator>
#include <string>

namespace fp::activex {
namespace {

GUID GuidOf(const std::wstring& text) {
  GUID guid{};
  if (FAILED(::CLSIDFromString(text.c_str(), &guid))) return GUID{};
  return guid;
}

// "pid_070e" in lower case for 0x070E.
std::wstring IdText(const wchar_t* prefix, DWORD value) {
  wchar_t digits[16];
  std::swprintf(digits, std::size(digits), L"%.4X", static_cast<unsigned>(value));
  return LowerCase(std::wstring(prefix) + digits);
}

bool FoundAfterFirst(const std::wstring& path, const std::wstring& part) {
  const std::size_t at = path.find(part);
  return at != std::wstring::npos && at >= 1;
}

}  // namespace

int EnumRegisteredSensors(std::vector<SENSOR_REG_INFO>& sensors) {
  sensors.clear();
  const auto names = sensor::ReadSensorKeyNames();
  if (!names) return ERR_NO_SENSOR_KEY;
  for (const std::wstring& name : *names) {
    const auto key = sensor::ReadSensorKey(name);
    if (!key) continue;
    SENSOR_REG_INFO info;
    info.driverClsid = GuidOf(name);
    const auto number = [&](std::size_t index) { return key->numbers[index].value_or(0); };
    info.imgWidth = number(0);
    info.imgHeight = number(1);
    info.devicePid = number(2);
    info.deviceVid = number(3);
    info.imageProcessing = number(4);
    info.version = number(5);
    info.bootPriority = number(6);
    info.deviceCode = number(7);
    info.DevType = key->devType.value_or(0);
    if (key->deviceClsid) {
      info.hasDeviceClsid = true;
      info.deviceClsid = GuidOf(*key->deviceClsid);
    }
    sensors.push_back(info);
  }
  return sensors.empty() ? ERR_NO_SENSOR_KEY : static_cast<int>(sensors.size());
}

int MatchSensorDevicePath(const std::vector<SENSOR_REG_INFO>& sensors, std::wstring_view path) {
  const std::wstring lower = LowerCase(path);
  for (const SENSOR_REG_INFO& sensor : sensors) {
    if (!sensor.Watched()) continue;
    if (FoundAfterFirst(lower, IdText(L"pid_", sensor.devicePid)) &&
        FoundAfterFirst(lower, IdText(L"vid_", sensor.deviceVid))) {
      return 0;
    }
  }
  return -1;
}

}  // namespace fp::activex
