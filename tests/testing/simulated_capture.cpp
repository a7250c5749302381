#include "tests/testing/simulated_capture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/unique_resource.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/printgen/print_generator.h"
#include "tests/testing/program_folder.h"

namespace fp::testing {

void RegisterBuiltLibrary(const wchar_t* name) {
  const std::wstring folder = ProgramFolder();
  win32::UniqueLibrary library(::LoadLibraryW((folder + L"\\" + name).c_str()));
  ASSERT_TRUE(library) << "cannot load the library";
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(::GetProcAddress(library.get(), "DllRegisterServer")));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry(), S_OK);
}

void QueueFinger(std::uint64_t seed, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    ASSERT_TRUE(sim::QueuePress(printgen::GenerateImpression(seed, i, 256, 288).pixels));
  }
}

void SetPlugged(bool plugged) {
  ASSERT_TRUE(plugged ? sim::Plug() : sim::Unplug());
  ASSERT_TRUE(sim::SetUsbDevicePresent(plugged));
}

}  // namespace fp::testing
