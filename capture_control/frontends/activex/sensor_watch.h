// The registered sensors that the control watches for USB plugging and unplugging: read once when
// its window is created, matched against the device paths of the system's broadcasts.
#pragma once

#include <windows.h>
#include <dbt.h>

#include <string_view>
#include <vector>

namespace fp::activex {

struct SENSOR_REG_INFO {
  DWORD imgHeight = 0;
  DWORD imgWidth = 0;
  DWORD devicePid = 0;
  DWORD deviceVid = 0;
  DWORD imageProcessing = 0;
  DWORD bootPriority = 0;
  DWORD DevType = 0;
  DWORD version = 0;
  DWORD deviceCode = 0;
  bool hasDeviceClsid = false;
  GUID driverClsid{};
  GUID deviceClsid{};
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};

  // Only a USB sensor with a device class is watched.
  bool Watched() const noexcept { return hasDeviceClsid && DevType == 0; }
};

inline constexpr int ERR_NO_SENSOR_KEY = -3000;

// Fills `sensors` in registry order; the number read, or ERR_NO_SENSOR_KEY when none.
int EnumRegisteredSensors(std::vector<SENSOR_REG_INFO>& sensors);
// 0 when the device path names a watched sensor (its "vid_" and "pid_" after the first
// character, in any letter case), -1 otherwise.
int MatchSensorDevicePath(const std::vector<SENSOR_REG_INFO>& sensors, std::wstring_view path);

}  // namespace fp::activex
