// Whole captures through the plug-in: a page embeds it, the real server and driver run over the
// simulated module pressed with generated fingers, and the page hears one GotFeatureEvent per
// result and fetches the text. The USB-key mode runs over the server's test sensor.
#include <chrono>
#include <cctype>
#include <optional>
#include <utility>

#include "capture_control/core/core_codes.h"
#include "capture_control/core/usb_key.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "platform/win32/unique_resource.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/capture_control/frontends/npapi/plugin_fixture.h"
#include "tests/printgen/print_generator.h"
#include "tests/support/present_device.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/program_folder.h"

namespace fp::npapi_plugin::testing {
namespace {

using namespace std::chrono_literals;
using S = ScriptValue;

constexpr auto kCaptureLimit = 60s;

void Register(const wchar_t* name) {
  const std::wstring folder = fp::testing::ProgramFolder();
  win32::UniqueLibrary library(LoadLibraryW((folder + L"\\" + name).c_str()));
  ASSERT_TRUE(library);
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(GetProcAddress(library.get(), "DllRegisterServer")));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry(), S_OK);
}

void QueueFinger(std::uint64_t seed, int presses) {
  for (int i = 0; i < presses; ++i) {
    ASSERT_TRUE(sim::QueuePress(printgen::GenerateImpression(seed, i, 256, 288).pixels));
  }
}

void SetPlugged(bool plugged) {
  ASSERT_TRUE(plugged ? sim::Plug() : sim::Unplug());
  ASSERT_TRUE(sim::SetUsbDevicePresent(plugged));
}

bool SensorOpen() { return sim::ReadStatus().openHandles > 0; }

class PluginCaptureTest : public PluginTest {
 protected:
  static void SetUpTestSuite() {
    Register(L"ZarvoFPAPI.dll");
    Register(L"Plindev.dll");
  }
  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    SetPlugged(true);
    PluginTest::SetUp();
  }
  void TearDown() override { SetPlugged(true); }

  // Ends `embed` from inside the popup's loop once its sensor is open, as a closing tab would.
  static void EndDuringPopup(PluginInstance& embed) {
    ending_ = &embed;
    SetTimer(nullptr, 0, 50, &EndWhenOpen);
  }
  static void CALLBACK EndWhenOpen(HWND, UINT, UINT_PTR id, DWORD) {
    if (!SensorOpen() || ending_ == nullptr) return;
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
  static inline PluginInstance* ending_ = nullptr;
  static inline bool answered_ = false;
  static inline PluginInstance* resizing_ = nullptr;
  static inline std::optional<bool> dialogMoved_;
  static inline wchar_t name_[16] = {};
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
  QueueFinger(11, 1);
  ASSERT_TRUE(fp::testing::PumpUntil([&] { return FeatureEvents(embed) == 1; }, kCaptureLimit));

  // GetFeature hands out the whole feature: the same bytes as the core's hexadecimal result.
  const std::string feature = embed.Call("GetFeature")->AsText();
  EXPECT_GT(feature.size(), 16u);
  EXPECT_EQ(feature.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // Some browsers pass every script number as a double: a whole one is that integer.
  embed.Call("SetHexFlg", {S::Double(1)});
  embed.Call("SetFPVersion", {S::Double(0)});
  EXPECT_EQ(embed.Call("GetFingerPrintData")->AsText(), feature);
  // The module's serial number as the driver hands it out, in upper case, and no longer.
  std::string serial = sim::kDefaultSerial;
  for (char& c : serial) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(embed.Call("GetDevSN")->AsText(), serial);
  fp::testing::PumpPending();
  EXPECT_EQ(FeatureEvents(embed), 1u);
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, APopupVerificationClosesOnItsResult) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  EXPECT_EQ(GetWindow(embed.window(), GW_CHILD), nullptr);
  // The popup's dialog has no window until the popup shows it: Open leaves it alone.
  EXPECT_TRUE(embed.Call("Open", {S::Int(0)}));
  fp::testing::PumpPending();
  EXPECT_FALSE(SensorOpen());
  QueueFinger(12, 1);
  EXPECT_EQ(embed.Call("ShowPopupWindow")->AsText(), "OK");
  EXPECT_EQ(FeatureEvents(embed), 1u);
  const std::string data = embed.Call("GetFingerPrintData")->AsText();
  EXPECT_GT(data.size(), 16u) << data;
  embed.Destroy();
  ExpectCleanPage();
}

// The documented retry: a handler of GotFeatureEvent shows the popup again, which comes up and
// ends with the next feature.
TEST_F(PluginCaptureTest, AResultHandlerShowsThePopupAgain) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  QueueFinger(12, 2);
  bool retried = false;
  std::string again;
  embed.OnEvent([&](const DomEvent& event) {
    if (event.type != "GotFeatureEvent" || std::exchange(retried, true)) return;
    if (const std::optional<S> answer = embed.Call("ShowPopupWindow")) again = answer->AsText();
  });
  EXPECT_EQ(embed.Call("ShowPopupWindow")->AsText(), "OK");
  embed.OnEvent(nullptr);
  EXPECT_EQ(again, "OK");
  EXPECT_EQ(FeatureEvents(embed), 2u);
  EXPECT_GT(embed.Call("GetFingerPrintData")->AsText().size(), 16u);
  embed.Destroy();
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, TwoInstancesCaptureAfterTheOtherEndedInEitherOrder) {
  for (const bool childStays : {true, false}) {
    SCOPED_TRACE(childStays ? "the child verification stays" : "the popup verification stays");
    PluginInstance& child = browser.CreateInstance({{"CTRLTYPE", "VERIFY"}, {"SOUNDON", "false"}});
    PluginInstance& popup = browser.CreateInstance({{"SOUNDON", "false"}});
    ASSERT_EQ(child.SetWindow(0, 0, 420, 320), fp::npapi::NPERR_NO_ERROR);
    ASSERT_EQ(popup.SetWindow(430, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
    PluginInstance& staying = childStays ? child : popup;
    ASSERT_EQ((childStays ? popup : child).Destroy(), fp::npapi::NPERR_NO_ERROR);
    // The child's sensor is free again once it has ended.
    ASSERT_TRUE(fp::testing::PumpUntil([&] { return childStays == SensorOpen(); }, 10s));

    QueueFinger(childStays ? 13 : 14, 1);
    if (childStays) {
      ASSERT_TRUE(
          fp::testing::PumpUntil([&] { return FeatureEvents(staying) == 1; }, kCaptureLimit));
    } else {
      EXPECT_EQ(staying.Call("ShowPopupWindow")->AsText(), "OK");
    }
    fp::testing::PumpPending();
    EXPECT_EQ(FeatureEvents(staying), 1u);
    EXPECT_GT(staying.Call("GetFingerPrintData")->AsText().size(), 16u);
    ASSERT_EQ(staying.Destroy(), fp::npapi::NPERR_NO_ERROR);
    ASSERT_TRUE(fp::testing::PumpUntil([] { return !SensorOpen(); }, 10s));
  }
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, AChildEnrolmentAnnouncesOnlyTheLastQueuedFinger) {
  PluginInstance& embed = browser.CreateInstance({{"CTRLTYPE", "REGISTER"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
  QueueFinger(31, 3);
  ASSERT_EQ(embed.Call("SelectFingerToReg", {S::Text("R1R2")})->AsInt(), 0);
  // The first finger's template moves on to the second without a page event.
  ASSERT_TRUE(fp::testing::PumpUntil(
      [&] { return embed.Call("GetCurrentFingerPos")->AsInt() == 2; }, kCaptureLimit));
  EXPECT_EQ(FeatureEvents(embed), 0u);
  QueueFinger(32, 3);
  ASSERT_TRUE(fp::testing::PumpUntil([&] { return FeatureEvents(embed) == 1; }, kCaptureLimit));
  embed.Call("SetHexFlg", {S::Int(1)});
  embed.Call("SetFPVersion", {S::Int(0)});
  const std::string block = embed.Call("GetFingerPrintData")->AsText();
  EXPECT_EQ(block.substr(0, 2), "02") << block;  // two fingers in the block
  fp::testing::PumpPending();
  EXPECT_EQ(FeatureEvents(embed), 1u);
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

// A click on an enrolled finger asks from the enrolment dialog's own handler, with no call of
// the page on the stack; the tab closes under the question. The instance and its dialogs go as
// soon as that handler has returned, not later from the message loop: the page is clean with no
// message handled in between.
TEST_F(PluginCaptureTest, AnInstanceEndedUnderItsDialogsQuestionGoesAsTheHandlerReturns) {
  PluginInstance& embed = browser.CreateInstance(
      {{"CTRLTYPE", "REGISTER"}, {"FINGERINFO", "1000000000"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
  const HWND enrolment = FindWindowExW(embed.window(), nullptr, L"#32770", nullptr);
  ASSERT_NE(enrolment, nullptr);
  ending_ = &embed;
  AnswerYes();
  SendMessageW(enrolment, dialogs::WM_FP_SELECT_FINGER, 1, 0);
  EXPECT_TRUE(answered_);
  EXPECT_FALSE(embed.alive());
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, APopupEnrolmentClosesAfterTheQueuedFinger) {
  PluginInstance& embed =
      browser.CreateInstance({{"CTRLTYPE", "REGISTER_POPUP"}, {"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 100, 60), fp::npapi::NPERR_NO_ERROR);
  ASSERT_EQ(embed.Call("SelectFingerToReg", {S::Text("L1")})->AsInt(), 0);
  QueueFinger(41, 3);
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
  // The ended instance let go of the sensor.
  EXPECT_TRUE(fp::testing::PumpUntil([] { return !SensorOpen(); }, 10s));
  ExpectCleanPage();
}

TEST_F(PluginCaptureTest, AutoOpenFalseLeavesTheSensorClosedUntilThePageOpensIt) {
  for (const char* mode : {"VERIFY", "REGISTER"}) {
    SCOPED_TRACE(mode);
    PluginInstance& embed =
        browser.CreateInstance({{"CTRLTYPE", mode}, {"AUTOOPEN", "false"}, {"SOUNDON", "false"}});
    ASSERT_EQ(embed.SetWindow(0, 0, 520, 400), fp::npapi::NPERR_NO_ERROR);
    fp::testing::PumpPending();
    EXPECT_FALSE(SensorOpen());
    EXPECT_TRUE(embed.Call("Open", {S::Int(0)}));
    EXPECT_TRUE(fp::testing::PumpUntil(SensorOpen, 10s));
    embed.Destroy();
    EXPECT_TRUE(fp::testing::PumpUntil([] { return !SensorOpen(); }, 10s));
  }
  ExpectCleanPage();
}

// The key mode needs a sensor of the key's name; the simulated module is unplugged meanwhile.
TEST_F(PluginCaptureTest, TheUsbKeyModeDrivesTheKeysWithoutADialog) {
  SetPlugged(false);
  const GUID keyInterface = {
      0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x13}};
  constexpr int kSerial = 3;
  Register(L"fpapi_test_sensor.dll");
  const fp::testing::ScopedRegistration key(fp::testing::MakeRegistration(
      CLSID_TestSensor, 45, 1, std::wstring(core::kUsbKeyDeviceName).c_str(), &keyInterface, 0x173F,
      0x0100));
  ASSERT_TRUE(key.written());
  ASSERT_TRUE(fp::testing::SetDevicePresent(keyInterface, 0x173F, 0x0100, kSerial, true));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  SetEnvironmentVariableW(L"PALVOREN_FOLDER", (std::wstring(temp) + L"npapi_plugin").c_str());
  SetEnvironmentVariableW(L"PALVOREN_KEYS", L"2");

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
  fp::testing::SetDevicePresent(keyInterface, 0x173F, 0x0100, kSerial, false);
}

}  // namespace
}  // namespace fp::npapi_plugin::testing
