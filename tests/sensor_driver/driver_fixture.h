// A COM apartment with Plindev registered, a freshly plugged simulated module, and the driver
// created by its ProgID as a client that knows nothing else would create it.
#pragma once

#include "platform/com/com_ptr.h"
#include "sensor_interface/fpsensor.h"
#include "simulators/module_state.h"
#include "tests/sensor_driver/driver_test_support.h"

#include <gtest/gtest.h>

namespace fp::test {

class DriverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_EQ(RunProgram(L"regsvr32 /s \"" + ProgramFolder() + L"\\Plindev.dll\"", 30s), 0u);
  }
  static void TearDownTestSuite() { ::CoUninitialize(); }

  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    ASSERT_TRUE(sim::Plug());
  }
  void TearDown() override {
    // Whatever a test left behind, the driver must end up with no thread and no module open.
    EXPECT_TRUE(Eventually([] { return DriverThreadCount() == 0; }, 5s));
    EXPECT_EQ(sim::ReadStatus().openHandles, 0);
  }

  static com::ComPtr<IFPSensor> CreateDriver() {
    CLSID clsid{};
    EXPECT_EQ(::CLSIDFromProgID(L"Plindev.PlindevCtrl", &clsid), S_OK);
    com::ComPtr<IFPSensor> sensor;
    EXPECT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFPSensor),
                                 sensor.put_void()),
              S_OK);
    return sensor;
  }

  // A new driver with `recorder` advised through `connection`, opened.
  static com::ComPtr<IFPSensor> OpenAdvised(ImageRecorder* recorder,
                                            com::AdviseConnection& connection) {
    com::ComPtr<IFPSensor> sensor = CreateDriver();
    EXPECT_EQ(connection.Advise(sensor.get(), DIID__IFPSensorEvents, recorder), S_OK);
    EXPECT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
    return sensor;
  }

  static HRESULT DriverCanUnloadNow() {
    using CanUnloadNow = HRESULT(WINAPI*)();
    const HMODULE driver = ::GetModuleHandleW(L"Plindev.dll");
    if (!driver) return S_OK;  // never loaded, or already unloaded
    const auto entry = reinterpret_cast<CanUnloadNow>(::GetProcAddress(driver, "DllCanUnloadNow"));
    return entry ? entry() : E_FAIL;
  }

  static short Call(HRESULT (STDMETHODCALLTYPE IFPSensor::*method)(SHORT*), IFPSensor* sensor) {
    SHORT result = -32768;
    EXPECT_EQ((sensor->*method)(&result), S_OK);
    return result;
  }
};

}  // namespace fp::test
