// The simulated module behind SynoAPIEx.dll and sensorsim: what the driver's tests stand on.
#include "platform/win32/unique_resource.h"
#include "sensor_driver/synoapiex.h"
#include "simulators/module_state.h"
#include "tests/sensor_driver/driver_test_support.h"

#include <gtest/gtest.h>

#include <dbt.h>
#include <setupapi.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>

namespace fp::test {
namespace {

constexpr unsigned kAddress = 0xFFFFFFFF;
constexpr GUID kUsbDeviceInterface = {
    0xa5dcbf10, 0x6530, 0x11d2, {0x90, 0x1f, 0x00, 0xc0, 0x4f, 0xb9, 0x51, 0xed}};

class SimulatedModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    ASSERT_TRUE(sim::Plug());
  }
  void TearDown() override { EXPECT_TRUE(sim::ResetModule()); }
};

TEST_F(SimulatedModuleTest, PressesComeOutUpsideDownOnceEachAndUnplugKillsHandles) {
  const auto press = MakePress(5);
  ASSERT_TRUE(sim::QueuePress(press));
  HANDLE handle = nullptr;
  int deviceType = 0;
  ASSERT_EQ(PSAutoOpen(&handle, &deviceType, kAddress, 0, 1), 0);
  ASSERT_NE(handle, nullptr);

  ASSERT_EQ(PSGetImage(handle, kAddress), 0);
  std::vector<std::uint8_t> image(256 * 288);
  int length = 0;
  ASSERT_EQ(PSUpImage(handle, kAddress, image.data(), &length), 0);
  for (int row = 0; row < 288; ++row) {
    ASSERT_TRUE(std::equal(image.begin() + row * 256, image.begin() + (row + 1) * 256,
                           press.begin() + (287 - row) * 256))
        << "row " << row;
  }
  const int nothing = PSGetImage(handle, kAddress);
  EXPECT_NE(nothing, 0) << "a press was delivered twice";
  EXPECT_NE(nothing, -1);

  int count = -1;
  PSGetUSBDevNum(&count);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(sim::Unplug());
  EXPECT_EQ(PSGetImage(handle, kAddress), -1);
  HANDLE none = nullptr;
  EXPECT_NE(PSAutoOpen(&none, &deviceType, kAddress, 0, 1), 0);
  PSGetUSBDevNum(&count);
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(sim::Plug());
  EXPECT_EQ(PSGetImage(handle, kAddress), -1) << "a handle outlived the unplug";
  EXPECT_EQ(PSCloseDeviceEx(handle), 0);
  EXPECT_NE(PSCloseDeviceEx(handle), 0) << "closed twice";
  EXPECT_EQ(sim::ReadStatus().openHandles, 0);
}

// Paths of the present USB device interfaces, lower case.
std::vector<std::wstring> PresentUsbDevices() {
  std::vector<std::wstring> paths;
  const HDEVINFO set = ::SetupDiGetClassDevsW(&kUsbDeviceInterface, nullptr, nullptr,
                                              DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  SP_DEVICE_INTERFACE_DATA item{sizeof(item), {}, 0, 0};
  for (DWORD i = 0; ::SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbDeviceInterface, i, &item);
       ++i) {
    alignas(SP_DEVICE_INTERFACE_DETAIL_DATA_W) BYTE buffer[1024] = {};
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer);
    detail->cbSize = sizeof(*detail);
    if (::SetupDiGetDeviceInterfaceDetailW(set, &item, detail, sizeof(buffer), nullptr, nullptr)) {
      std::wstring path = detail->DevicePath;
      for (auto& c : path) c = static_cast<wchar_t>(std::towlower(c));
      paths.push_back(path);
    }
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return paths;
}

bool ModulePresent() {
  const auto paths = PresentUsbDevices();
  return std::any_of(paths.begin(), paths.end(), [](const std::wstring& path) {
    return path.find(L"vid_173f&pid_070e") != std::wstring::npos;
  });
}

struct DeviceNotice {
  WPARAM event = 0;
  std::wstring name;
};
std::map<HWND, DeviceNotice> g_notices;

LRESULT CALLBACK WatchDevices(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE && lParam) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
      g_notices[window] = {
          wParam, reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)->dbcc_name};
    }
    return TRUE;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs sensorsim while this thread's windows keep receiving messages, and goes on pumping until
// `received` holds or the deadline passes (a notice may arrive after sensorsim stopped waiting).
bool SensorSimPumping(const std::wstring& arguments, const std::function<bool()>& received) {
  std::wstring line = L"\"" + ProgramFolder() + L"\\sensorsim.exe\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  const win32::UniqueHandle processHandle(process.hProcess);
  const win32::UniqueHandle threadHandle(process.hThread);
  const DWORD deadline = ::GetTickCount() + 30000;
  for (;;) {
    const DWORD now = ::GetTickCount();
    if (now >= deadline) {
      ::TerminateProcess(process.hProcess, 1);
      return false;
    }
    const DWORD wait =
        ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, deadline - now, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) break;
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  while (!received() && ::GetTickCount() < deadline) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }
  return code == 0;
}

TEST_F(SimulatedModuleTest, PlugAndUnplugShowTheDeviceToSetupApiAndToWindows) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WatchDevices;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"FpDeviceWatch";
  ::RegisterClassW(&windowClass);
  // A top-level window, a child of it (as a control in its host) and a message-only window.
  const HWND topLevel = ::CreateWindowExW(0, L"FpDeviceWatch", L"", WS_OVERLAPPED, 0, 0, 10, 10,
                                          nullptr, nullptr, windowClass.hInstance, nullptr);
  const HWND child = ::CreateWindowExW(0, L"FpDeviceWatch", L"", WS_CHILD, 0, 0, 5, 5, topLevel,
                                       nullptr, windowClass.hInstance, nullptr);
  const HWND messageOnly = ::CreateWindowExW(0, L"FpDeviceWatch", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                             nullptr, windowClass.hInstance, nullptr);
  ASSERT_TRUE(topLevel && child && messageOnly);

  struct Step {
    const wchar_t* command;
    WPARAM event;
    bool present;
  } const steps[] = {{L"unplug", DBT_DEVICEREMOVECOMPLETE, false},
                     {L"plug", DBT_DEVICEARRIVAL, true},
                     {L"unplug", DBT_DEVICEREMOVECOMPLETE, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    g_notices.clear();
    ASSERT_TRUE(SensorSimPumping(step.command, [&] {
      return g_notices[topLevel].event == step.event && g_notices[child].event == step.event &&
             g_notices[messageOnly].event == step.event;
    }));
    const std::pair<HWND, const char*> windows[] = {
        {topLevel, "top-level"}, {child, "child"}, {messageOnly, "message-only"}};
    for (const auto& [window, kind] : windows) {
      EXPECT_EQ(g_notices[window].event, step.event) << kind;
      EXPECT_NE(g_notices[window].name.find(L"VID_173F&PID_070E"), std::wstring::npos) << kind;
    }
    EXPECT_EQ(ModulePresent(), step.present);
    EXPECT_EQ(sim::ReadStatus().plugged, step.present);
  }
  ::DestroyWindow(messageOnly);
  ::DestroyWindow(topLevel);
}

}  // namespace
}  // namespace fp::test
