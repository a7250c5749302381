// The exports of velmora.dll over the sensor registrations and SetupAPI.
#define VELMORA_BUILDING
#include "support/velmora/velmora.h"

#include "platform/win32/registry.h"
#include "platform/win32/structured_guard.h"
#include "sensor_interface/sensor_registry.h"
#include "support/velmora/sensor_info.h"
#include "support/velmora/usb_presence.h"

#include <objbase.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

static_assert(sizeof(SensorInfo) == 308);
static_assert(offsetof(SensorInfo, imgWidth) == 272);
static_assert(offsetof(SensorInfo, present) == 304);

namespace fp::presence {
namespace {

// The count of the last size query on this thread: a filling call writes no more records than
// that. Kept per thread, since a caller asks and then fills on its own thread, and what another
// thread was told since says nothing of this caller's room.
thread_local int t_announcedCount = 0;

std::vector<std::wstring> DriverKeyNames() {
  return sensor::ReadSensorKeyNames().value_or(std::vector<std::wstring>{});
}

int CopyText(const std::optional<std::wstring>& text, WCHAR* out, int size) {
  if (!text) return VELMORA_ERR_NOT_FOUND;
  if (!out || size < 0 || text->size() + 1 > std::size_t(size) / sizeof(WCHAR))
    return VELMORA_ERR_ROOM;
  std::copy(text->begin(), text->end(), out);
  out[text->size()] = L'\0';
  return 0;
}

std::optional<std::wstring> DeviceCodeProduct(short deviceCode) {
  if (deviceCode < 0) return std::nullopt;
  win32::UniqueRegKey key;
  const std::wstring path =
      std::wstring(sensor::kSensorDeviceCodeRoot) + L"\\" + std::to_wstring(deviceCode);
  if (win32::OpenKey(HKEY_LOCAL_MACHINE, path, key) != ERROR_SUCCESS) return std::nullopt;
  return win32::ReadString(key.get(), L"product");
}

int PresentInterfaces(const SensorInfo& record) {
  const std::wstring keyName(record.clsidText);
  const auto values = sensor::ReadSensorKey(keyName);
  if (!values || !values->deviceClsid) return 0;
  GUID interfaceClass{};
  if (FAILED(CLSIDFromString(values->deviceClsid->c_str(), &interfaceClass))) return 0;
  return CountPresentInterfaces(interfaceClass, record.devicePid, record.deviceVid);
}

}  // namespace
}  // namespace fp::presence

using namespace fp;

extern "C" int __stdcall EnumSensorCOMs(SensorInfo* records) {
  return win32::GuardCode(0, [&] {
    const auto names = presence::DriverKeyNames();
    if (!records) {
      presence::t_announcedCount = int(names.size());
      return int(names.size());
    }
    const int filled = std::min(int(names.size()), presence::t_announcedCount);
    for (int i = 0; i < filled; ++i) {
      SensorInfo& info = records[i];
      presence::StartSensorInfo(names[std::size_t(i)], info);
      if (const auto values = sensor::ReadSensorKey(names[std::size_t(i)]))
        presence::FillSensorNumbers(*values, info);
    }
    return filled;
  });
}

extern "C" int __stdcall EnumExistedDeviceComs(SensorInfo* records, int count, int* lastCount) {
  return win32::GuardCode(0, [&] {
    int present = 0;
    for (int i = 0; records && i < count; ++i) {
      const int found = presence::PresentInterfaces(records[i]);
      records[i].present = found > 0;
      present += found > 0;
      if (lastCount) *lastCount = found;
    }
    return present;
  });
}

extern "C" int __stdcall GetDeviceClsidWithCode(short deviceCode, WCHAR* text, int size) {
  return win32::GuardCode(VELMORA_ERR_NOT_FOUND, [&] {
    if (deviceCode < 0) return VELMORA_ERR_NOT_FOUND;
    return presence::CopyText(sensor::ReadDeviceCodeDriver(DWORD(deviceCode)), text, size);
  });
}

extern "C" int __stdcall GetDeviceNameWithCode(short deviceCode, WCHAR* text, int size) {
  return win32::GuardCode(VELMORA_ERR_NOT_FOUND, [&] {
    return presence::CopyText(presence::DeviceCodeProduct(deviceCode), text, size);
  });
}
