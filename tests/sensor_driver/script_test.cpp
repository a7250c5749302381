// A script host drives the driver through IDispatch alone.
#include "tests/sensor_driver/driver_fixture.h"

#include <fstream>

namespace fp::test {
namespace {

TEST_F(DriverTest, JScriptCallsTheDriverThroughItsProgId) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring script = std::wstring(folder) + L"fp-plindev-test.js";
  std::ofstream(script.c_str()) << R"(
var sensor = new ActiveXObject("Plindev.PlindevCtrl");
var step = 0;
function check(value, expected) { ++step; if (value !== expected) WScript.Quit(step); }
check(sensor.GetImgWidth(), 256);
check(sensor.GetImgHeight(), 288);
check(sensor.GetDeviceCode(), 6);
check(sensor.GetDevicePid(), 0x070E);
check(sensor.GetDeviceVid(), 0x173F);
check(sensor.GetDeviceSN(), "");
check(sensor.OpenDevice(), 0);
check(/^FA[A-Z0-9]{6}$/.test(sensor.GetDeviceAID()), true);
check(sensor.GetDeviceSN().length, 36);
check(sensor.StartGetImgs(), 0);
check(sensor.StopGetImgs(), 0);
check(sensor.CloseDevice(), 0);
WScript.Quit(0);
)";
  EXPECT_EQ(RunProgram(L"cscript.exe //nologo //B \"" + script + L"\"", 60s), 0u);
}

}  // namespace
}  // namespace fp::test
