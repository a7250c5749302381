// Loading and unloading the control library as a host may do it: before any set-up it unloads
// for real and leaves COM as it found it; with a sensor open, FreeLibrary and the end of the
// process neither hang nor crash. The tests run in this order in one process.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "capture_control/frontends/c_api/fpcapture.h"
#include "platform/win32/unique_resource.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/program_folder.h"

namespace {

using namespace std::chrono_literals;

constexpr wchar_t kLibrary[] = L"npVQFPAPICtrl.dll";
constexpr wchar_t kMarker[] = L"Check_Morvane_ocx_1";

bool MarkerExists() {
  const fp::win32::UniqueHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, kMarker));
  return static_cast<bool>(mutex);
}

template <typename Function>
Function Entry(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

// S_OK when the thread had no COM; the test balances it again.
HRESULT ProbeApartment() {
  const HRESULT probe = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(probe)) ::CoUninitialize();
  return probe;
}

TEST(FlatApiUnload, BeforeAnySetUpTheLibraryUnloadsAndLeavesComAsItFoundIt) {
  EXPECT_FALSE(MarkerExists());
  HMODULE library = ::LoadLibraryW(kLibrary);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(MarkerExists());
  EXPECT_EQ(ProbeApartment(), RPC_E_CHANGED_MODE);  // the library's apartment
  const auto setCtrlType = Entry<int(__cdecl*)(int)>(library, "SetCtrlType");
  ASSERT_NE(setCtrlType, nullptr);
  EXPECT_EQ(setCtrlType(FPCAPTURE_REGISTER), 0);
  ASSERT_TRUE(::FreeLibrary(library));
  EXPECT_EQ(::GetModuleHandleW(kLibrary), nullptr);
  EXPECT_FALSE(MarkerExists());
  EXPECT_EQ(ProbeApartment(), S_OK);  // its CoInitialize was matched

  // Loaded on another thread, freed on this one: this thread's COM is not touched.
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  std::thread([&] { library = ::LoadLibraryW(kLibrary); }).join();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(::FreeLibrary(library));
  EXPECT_EQ(::GetModuleHandleW(kLibrary), nullptr);
  EXPECT_EQ(ProbeApartment(), RPC_E_CHANGED_MODE);  // still this test's own apartment
  ::CoUninitialize();
}

TEST(FlatApiUnload, WithTheSensorOpenFreeLibraryReturnsAndTheLibraryStays) {
  ASSERT_TRUE(fp::sim::ResetModule());
  ASSERT_TRUE(fp::sim::Plug());
  ASSERT_TRUE(fp::sim::SetUsbDevicePresent(true));
  const std::wstring folder = fp::testing::ProgramFolder();
  for (const wchar_t* server : {L"ZarvoFPAPI.dll", L"Plindev.dll"}) {
    fp::win32::UniqueLibrary dll(::LoadLibraryW((folder + L"\\" + server).c_str()));
    ASSERT_TRUE(dll);
    const auto registerServer = Entry<HRESULT(STDAPICALLTYPE*)()>(dll.get(), "DllRegisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
  }
  HMODULE library = ::LoadLibraryW(kLibrary);
  ASSERT_NE(library, nullptr);
  const HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                      400, 300, nullptr, nullptr, nullptr, nullptr);
  Entry<HWND(__stdcall*)(HWND)>(library, "SetWindowHwndEx")(host);
  Entry<int(__stdcall*)(int)>(library, "SetCtrlTypeEx")(FPCAPTURE_VERIFY);
  Entry<short(__stdcall*)(const char*)>(library, "SetAgentInfoEx")("");
  ASSERT_TRUE(fp::testing::PumpUntil([] { return fp::sim::ReadStatus().openHandles > 0; }, 10s))
      << "the dialog did not open the sensor";

  ASSERT_TRUE(::FreeLibrary(library));
  // Its windows and the capture thread still run its code: it stays, and keeps working.
  EXPECT_NE(::GetModuleHandleW(kLibrary), nullptr);
  fp::testing::PumpUntil([] { return false; }, 500ms);
  EXPECT_GT(fp::sim::ReadStatus().openHandles, 0);
  // The process now ends with the sensor open; the test run fails if that hangs or crashes.
}

}  // namespace
