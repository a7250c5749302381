// Whole captures through the plug-in: a page embeds it, the simulated sensor is pressed with
// generated fingers, and the page hears one GotFeatureEvent per result and fetches the text.
#include <chrono>
#include <optional>
#include <utility>

#include "capture_control/core/core_codes.h"
#include "capture_control/core/usb_key.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/capture_control/frontends/npapi/plugin_fixture.h"
#include "tests/printgen/print_generator.h"
#include "tests/support/present_device.h"
#include "tests/testing/message_pump.h"

namespace fp::npapi_plugin::testing {
namespace {

using namespace std::chrono_literals;
using S = ScriptValue;

const GUID kInterface = {
    0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x13}};
constexpr int kSerial = 3;

bool Capturing() {
  TestSensorStatus status{};
  TestSensorGetStatus(&status);
  return status.capturing != 0;
}

void Press(std::uint64_t seed, int index) {
  const printgen::GreyImage image = printgen::GenerateImpression(seed, index, 256, 288);
  ASSERT_EQ(TestSensorFire(2, image.pixels.data(), image.width, image.height, 0), 0);
}

class PluginCaptureTest : public PluginTest {
 protected:
  void SetUp() override {
    using Register = HRESULT(__stdcall*)();
    const auto registerSensor = reinterpret_cast<Register>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"fpapi_test_sensor.dll"), "DllRegisterServer")));
    ASSERT_EQ(registerSensor(), S_OK);
    registration.emplace(fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1, L"TSensor",
                                                       &kInterface, 0x173F, 0x0100));
    ASSERT_TRUE(registration->written());
    ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, kSerial, true));
    TestSensorSetAid(L"FA000000TESTSENSOR");
    PluginTest::SetUp();
  }
  void TearDown() override {
    fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, kSerial, false);
    registration.reset();
  }

  // Presses while the page waits in a popup: a thread timer runs inside the popup's loop.
  static void PressDuringPopup(std::vector<std::pair<std::uint64_t, int>> presses) {
    pending_ = std::move(presses);
    SetTimer(nullptr, 0, 50, &PressWhenCapturing);
  }
  static void CALLBACK PressWhenCapturing(HWND, UINT, UINT_PTR id, DWORD) {
    if (pending_.empty()) {
      KillTimer(nullptr, id);
      return;
    }
    if (!Capturing()) return;
    const auto [seed, index] = pending_.front();
    pending_.erase(pending_.begin());
    Press(seed, index);
  }

  // Ends `embed` from inside the popup's loop once its capture runs, as a closing tab would.
  static void EndDuringPopup(PluginInstance& embed) {
    ending_ = &embed;
    SetTimer(nullptr, 0, 50, &EndWhenCapturing);
  }
  static void CALLBACK EndWhenCapturing(HWND, UINT, UINT_PTR id, DWORD) {
    if (!Capturing() || ending_ == nullptr) return;
    KillTimer(nullptr, id);
    std::exchange(ending_, nullptr)->Destroy();
  }
  // Answers Yes to the next question box of this thread, as the user would.
  static void AnswerYes() {
    answered_ = false;
    SetTimer(nullptr, 0, 50, &AnswerWhenAsked);
  }
  static void CALLBACK AnswerWhenAsked(HWND, UINT, UINT_PTR id, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &AnswerIfQuestion, 0);
    if (answered_) KillTimer(nullptr, id);
  }
  static BOOL CALLBACK AnswerIfQuestion(HWND window, LPARAM) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || GetDlgItem(window, IDYES) == nullptr) return TRUE;
    // A tab closed while the dialog asks: the instance ends under the question.
    if (ending_) std::exchange(ending_, nullptr)->Destroy();
    PostMessageW(window, WM_COMMAND, IDYES, 0);
    answered_ = true;
    return FALSE;
  }
  // From inside the popup's loop: resizes and repaints the element, notes whether the popup's
  // dialog moved, and closes the popup.
  static void ResizeDuringPopup(PluginInstance& embed) {
    resizing_ = &embed;
    dialogMoved_.reset();
    SetTimer(nullptr, 0, 50, &ResizeWhenShown);
  }
  static void CALLBACK ResizeWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindPopup, reinterpret_cast<LPARAM>(&popup));
    HWND dialog = popup ? GetWindow(popup, GW_CHILD) : nullptr;
    while (dialog && GetClassNameW(dialog, name_, 16) && std::wstring(name_) != L"#32770") {
      dialog = GetWindow(dialog, GW_HWNDNEXT);
    }
    if (dialog == nullptr || resizing_ == nullptr) return;
    KillTimer(nullptr, id);
    RECT before{}, after{};
    GetWindowRect(dialog, &before);
    resizing_->Resize(77, 55);
    RedrawWindow(resizing_->window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GetWindowRect(dialog, &after);
    dialogMoved_ = !EqualRect(&before, &after);
    resizing_ = nullptr;
    PostMessageW(popup, WM_CLOSE, 0, 0);
  }
  static BOOL CALLBACK FindPopup(HWND window, LPARAM found) {
    GetClassNameW(window, name_, 16);
    if (std::wstring(name_) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  static LONG Opens() {
    TestSensorStatus status{};
    TestSensorGetStatus(&status);
    return status.opens;
  }

  static inline std::vector<std::pair<std::uint64_t, int>> pending_;
  static inline PluginInstance* ending_ = nullptr;
  static inline bool answered_ = false;
  static inline PluginInstance* resizing_ = nullptr;
  static inline std::optional<bool> dialogMoved_;
  static inline wchar_t name_[16] = {};
  std::optional<fp::testing::ScopedRegistration> registration;
};

std::size_t FeatureEvents(const PluginInstance& embed) {
  std::size_t count = 0;
  for (const DomEvent& e : embed.events()) count += e.type == "GotFeatureEvent";
  return count;
}

TEST_F(PluginCaptureTest, AChildVerificationCapturesAndAnnouncesOneResult) {
  PluginInstance& embed = browser.CreateInstance({{"CTRLTYPE", "VERIFY"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 420, 320), fp::npapi::NPERR_NO_ERROR);
  EXPECT_NE(GetWindow(embed.window(), GW_CHILD), nullptr);  // the dialog sits in the element
  ASSERT_TRUE(fp::testing::PumpUntil(Capturing, 10s));
  Press(11, 0);
  ASSERT_TRUE(fp::testing::PumpUntil([&] { return FeatureEvents(embed) == 1; }, 10s));

  const std::string feature = embed.Call("GetFeature")->AsText();
  EXPECT_GT(feature.size(), 16u);
  EXPECT_EQ(feature.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  const std::string data = embed.Call("GetFingerPrintData")->AsText();
  EXPECT_GT(data.size(), 16u) << data;
  EXPECT_EQ(embed.Call("GetDevSN")->AsText().size(), std::string("TS-0001").size());
  fp::testing::PumpPending();
  EXPECT_EQ(FeatureEvents(embed), 1u);
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, APopupVerificationClosesOnItsResult) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  EXPECT_EQ(GetWindow(embed.window(), GW_CHILD), nullptr);
  PressDuringPopup({{12, 0}});
  EXPECT_EQ(embed.Call("ShowPopupWindow")->AsText(), "OK");
  EXPECT_EQ(FeatureEvents(embed), 1u);
  const std::string data = embed.Call("GetFingerPrintData")->AsText();
  EXPECT_GT(data.size(), 16u) << data;
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, AChildEnrolmentAnnouncesOnlyTheLastQueuedFinger) {
  PluginInstance& embed = browser.CreateInstance({{"CTRLTYPE", "REGISTER"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
  ASSERT_EQ(embed.Call("SelectFingerToReg", {S::Text("R1R2")})->AsInt(), 0);
  for (int finger = 0; finger < 2; ++finger) {
    for (int press = 0; press < 3; ++press) {
      ASSERT_TRUE(fp::testing::PumpUntil(Capturing, 10s)) << finger << " " << press;
      Press(31 + static_cast<std::uint64_t>(finger), press);
    }
    if (finger == 0) {
      ASSERT_TRUE(fp::testing::PumpUntil(
          [&] { return embed.Call("GetCurrentFingerPos")->AsInt() == 2; }, 10s));
      EXPECT_EQ(FeatureEvents(embed), 0u);
    }
  }
  ASSERT_TRUE(fp::testing::PumpUntil([&] { return FeatureEvents(embed) == 1; }, 10s));
  embed.Call("SetHexFlg", {S::Int(1)});
  embed.Call("SetFPVersion", {S::Int(0)});
  const std::string block = embed.Call("GetFingerPrintData")->AsText();
  EXPECT_EQ(block.substr(0, 2), "02") << block;  // two fingers in the block
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, FingersTheElementMarksEnrolledStayEnrolled) {
  PluginInstance& embed = browser.CreateInstance(
      {{"CTRLTYPE", "REGISTER"}, {"FINGERINFO", "1000000000"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
  // An enrolled finger asks whether to delete it instead of starting a capture; a new one
  // starts at once (see the child enrolment above).
  AnswerYes();
  embed.Call("SelectFingerToReg", {S::Text("R1")});
  EXPECT_TRUE(fp::testing::PumpUntil([] { return answered_; }, 5s));
  EXPECT_FALSE(Capturing());
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, EndingTheInstanceWhileItsDialogAsksIsSafe) {
  PluginInstance& embed = browser.CreateInstance(
      {{"CTRLTYPE", "REGISTER"}, {"FINGERINFO", "1000000000"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
  {
    const S kept = embed.Scriptable();
    ending_ = &embed;
    AnswerYes();
    browser.Call(kept, "SelectFingerToReg", {S::Text("R1")});
    EXPECT_TRUE(answered_);
    EXPECT_FALSE(embed.alive());
    EXPECT_FALSE(browser.Call(kept, "GetCurrentFingerPos"));
  }
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, APopupEnrolmentClosesAfterTheQueuedFinger) {
  PluginInstance& embed =
      browser.CreateInstance({{"CTRLTYPE", "REGISTER_POPUP"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  ASSERT_EQ(embed.Call("SelectFingerToReg", {S::Text("L1")})->AsInt(), 0);
  PressDuringPopup({{41, 0}, {41, 1}, {41, 2}});
  EXPECT_EQ(embed.Call("ShowPopupWindow")->AsText(), "OK");
  EXPECT_EQ(FeatureEvents(embed), 1u);
  embed.Call("SetHexFlg", {S::Text("1")});
  embed.Call("SetFPVersion", {S::Int(0)});
  const std::string block = embed.Call("GetFingerPrintData")->AsText();
  EXPECT_EQ(block.substr(0, 4), "0106") << block;  // one finger, L1
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, ThePopupsDialogStaysPutWhenTheElementChanges) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  ResizeDuringPopup(embed);
  EXPECT_EQ(embed.Call("ShowPopupWindow")->AsText(), "OK");
  ASSERT_TRUE(dialogMoved_.has_value());
  EXPECT_FALSE(*dialogMoved_);
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, EndingTheInstanceDuringItsPopupIsSafe) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  {
    const S kept = embed.Scriptable();
    EndDuringPopup(embed);
    // The popup ends with the instance; the call that ran it comes back.
    EXPECT_TRUE(browser.Call(kept, "ShowPopupWindow"));
    EXPECT_FALSE(embed.alive());
    fp::testing::PumpPending();
    EXPECT_FALSE(browser.Call(kept, "GetFingerPrintData"));
  }
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, AutoOpenFalseLeavesTheSensorClosedUntilThePageOpensIt) {
  for (const char* mode : {"VERIFY", "REGISTER"}) {
    SCOPED_TRACE(mode);
    PluginInstance& embed =
        browser.CreateInstance({{"CTRLTYPE", mode}, {"AUTOOPEN", "false"}, {"SOUNDON", "false"}});
    const LONG before = Opens();
    ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
    fp::testing::PumpPending();
    EXPECT_EQ(Opens(), before);
    EXPECT_TRUE(embed.Call("Open", {S::Int(0)}));
    EXPECT_TRUE(fp::testing::PumpUntil([&] { return Opens() > before; }, 5s));
    embed.Destroy();
  }
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, TheUsbKeyModeDrivesTheKeysWithoutADialog) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  SetEnvironmentVariableW(L"PALVOREN_FOLDER", (std::wstring(temp) + L"npapi_plugin").c_str());
  SetEnvironmentVariableW(L"PALVOREN_KEYS", L"2");
  registration.reset();
  registration.emplace(fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1,
                                                     std::wstring(core::kUsbKeyDeviceName).c_str(),
                                                     &kInterface, 0x173F, 0x0100));

  PluginInstance& embed = browser.CreateInstance({{"CTRLTYPE", "usbkey_device"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 200, 150), fp::npapi::NPERR_NO_ERROR);
  RedrawWindow(embed.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(GetWindow(embed.window(), GW_CHILD), nullptr);
  EXPECT_TRUE(embed.Call("Open", {S::Int(1)}));
  EXPECT_TRUE(embed.Call("Close"));
  EXPECT_EQ(embed.Call("UsbKey_GetiKeyNum")->AsInt(), 2);
  ASSERT_EQ(embed.Call("UsbKey_OpenCard")->AsInt(), core::kDone);
  EXPECT_EQ(embed.Call("UsbKey_WriteStrategy", {S::Text("policy")})->AsInt(), core::kDone);
  EXPECT_EQ(embed.Call("UsbKey_ReadStrategy")->AsText(), "policy");
  EXPECT_EQ(embed.Call("UsbKey_DelFPData", {S::Text(""), S::Text("R1")})->AsInt(),
            core::ERR_USBKEY_ARG);
  EXPECT_EQ(embed.Call("UsbKey_GetPublicKey")->AsText().size(), 2u * core::kUsbKeyPublicKeySize);
  embed.Destroy();
  ExpectCleanPage();
}

}  // namespace
}  // namespace fp::npapi_plugin::testing
