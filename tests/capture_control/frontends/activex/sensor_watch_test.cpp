// Which device broadcasts name a watched sensor.
#include "capture_control/frontends/activex/sensor_watch.h"

#include <gtest/gtest.h>

#include <iterator>

namespace fp::activex {
namespace {

SENSOR_REG_INFO Sensor(DWORD vid, DWORD pid, bool hasDeviceClsid, DWORD devType) {
  SENSOR_REG_INFO sensor;
  sensor.deviceVid = vid;
  sensor.devicePid = pid;
  sensor.hasDeviceClsid = hasDeviceClsid;
  sensor.DevType = devType;
  return sensor;
}

TEST(MatchSensorDevicePath, OnlyAWatchedUsbSensorMatchesItsIdsAfterTheFirstCharacter) {
  const wchar_t kPath[] = L"\\\\?\\USB#VID_173F&PID_070E#1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
  struct Case {
    SENSOR_REG_INFO sensor;
    const wchar_t* path;
    int expected;
  };
  const Case cases[] = {
      {Sensor(0x173F, 0x070E, true, 0), kPath, 0},
      {Sensor(0x173F, 0x070E, true, 0), L"\\\\?\\usb#vid_173f&pid_070e#1", 0},  // any case
      {Sensor(0x173F, 0x070F, true, 0), kPath, -1},                             // another product
      {Sensor(0x173F, 0x070E, true, 100), kPath, -1},                           // not a USB sensor
      {Sensor(0x173F, 0x070E, false, 0), kPath, -1},                            // no device class
      {Sensor(0x173F, 0x070E, true, 0), L"pid_070e#vid_173f", -1},              // at the very start
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(MatchSensorDevicePath({cases[i].sensor}, cases[i].path), cases[i].expected)
        << "case " << i;
  }
  // The first watched record that matches answers; others are passed over.
  EXPECT_EQ(MatchSensorDevicePath(
                {Sensor(0x173F, 0x070E, true, 100), Sensor(0x173F, 0x070E, true, 0)}, kPath),
            0);
  EXPECT_EQ(MatchSensorDevicePath({}, kPath), -1);
}

}  // namespace
}  // namespace fp::activex
