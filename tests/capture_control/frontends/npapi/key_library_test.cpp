// Where the USB-key mode finds the key library: a page can switch the mode on, so a
// palvoren.dll that lies beside the browser (its downloads, its current folder) must not be
// loaded; the one installed beside the control library is. The control library is loaded from
// a folder of its own, apart from this program and the palvoren.dll beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "capture_control/core/usb_key.h"
#include "platform/win32/module.h"
#include "simulators/module_state.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/platform/npapi/browser/test_browser.h"
#include "tests/support/present_device.h"
#include "tests/testing/program_folder.h"
#include "tests/testing/simulated_capture.h"

namespace fp::npapi_plugin::testing {
namespace {

namespace fs = std::filesystem;
using namespace fp::testing::npapi;

constexpr wchar_t kKeyLibrary[] = L"palvoren.dll";

// The key library loaded in this process, or an empty path.
fs::path LoadedKeyLibrary() {
  const HMODULE loaded = ::GetModuleHandleW(kKeyLibrary);
  return loaded ? fs::path(win32::ModulePath(loaded)) : fs::path();
}

class KeyLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path program = fp::testing::ProgramFolder();
    ASSERT_TRUE(fs::exists(program / kKeyLibrary)) << "no key library beside the program";
    fp::testing::RegisterBuiltLibrary(L"ZarvoFPAPI.dll");
    fp::testing::RegisterBuiltLibrary(L"fpapi_test_sensor.dll");
    // The key device alone: the simulated module is unplugged meanwhile.
    ASSERT_TRUE(sim::ResetModule());
    fp::testing::SetPlugged(false);
    registration_.emplace(fp::testing::MakeRegistration(
        CLSID_TestSensor, 45, 1, std::wstring(core::kUsbKeyDeviceName).c_str(), &kInterface, 0x173F,
        0x0100));
    ASSERT_TRUE(registration_->written());
    ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, kSerial, true));
    ::SetEnvironmentVariableW(L"PALVOREN_KEYS", L"2");

    installed_ = fs::temp_directory_path() /
                 (L"key-library-test-" + std::to_wstring(::GetCurrentProcessId()));
    fs::create_directories(installed_);
    fs::copy_file(program / L"npVQFPAPICtrl.dll", installed_ / L"npVQFPAPICtrl.dll",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(browser_.Load((installed_ / L"npVQFPAPICtrl.dll").c_str()));
  }
  void TearDown() override {
    browser_.ClosePage();
    browser_.Unload();
    fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, kSerial, false);
    registration_.reset();
    fp::testing::SetPlugged(true);
    std::error_code ignored;  // a library still loaded keeps its file
    fs::remove_all(installed_, ignored);
  }

  // The number of keys a page in the key mode is told, while its key object exists; the key
  // library it loaded comes back in `loaded`.
  int KeyCountOfANewPage(fs::path& loaded) {
    PluginInstance& embed = browser_.CreateInstance({{"CTRLTYPE", "USBKEY_DEVICE"}});
    EXPECT_EQ(embed.SetWindow(0, 0, 200, 150), fp::npapi::NPERR_NO_ERROR);
    const auto count = embed.Call("UsbKey_GetiKeyNum");
    loaded = LoadedKeyLibrary();
    embed.Destroy();
    return count ? count->AsInt() : 0;
  }

  static constexpr GUID kInterface = {
      0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x14}};
  static constexpr int kSerial = 4;
  std::optional<fp::testing::ScopedRegistration> registration_;
  fs::path installed_;
  TestBrowser browser_;
};

TEST_F(KeyLibraryTest, OnlyTheLibraryBesideTheControlIsLoaded) {
  // Beside the program only: the key mode finds no library.
  fs::path loaded;
  EXPECT_EQ(KeyCountOfANewPage(loaded), core::kUsbKeyMissingExport);
  EXPECT_EQ(loaded, fs::path()) << "loaded from beside the program";

  fs::copy_file(fp::testing::ProgramFolder() + L"\\palvoren.dll", installed_ / kKeyLibrary,
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(KeyCountOfANewPage(loaded), 2);
  EXPECT_TRUE(fs::equivalent(loaded, installed_ / kKeyLibrary)) << loaded;
}

}  // namespace
}  // namespace fp::npapi_plugin::testing
