// The capture dialogs over the registered server and the test sensor, which fires each press at
// once and answers "capturing already" to a start while a capture runs: a capture that starts
// again starts afresh, and what an ended capture still posts changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/capture_control/dialogs/dialog_fakes.h"
#include "tests/capture_control/dialogs/dialog_test_support.h"
#include "tests/printgen/print_generator.h"
#include "tests/support/present_device.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace fp::dialogs::testing {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpPending;
using fp::testing::PumpUntil;

const GUID kInterface = {
    0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x14}};
constexpr int kBadState = 1;

bool AllZero(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::wstring PressPrompt(int press) {
  return LoadText(IDS_PRESS_PROMPT_BEFORE) + std::to_wstring(press) +
         LoadText(IDS_PRESS_PROMPT_AFTER);
}

// Handles what is queued one message at a time; true when the popup's status line showed the
// bad press after any of them.
bool ShowsBadImage(const CPopupDlg& popup) {
  const std::wstring badImage = LoadText(IDS_BAD_IMAGE);
  bool shown = false;
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    shown = shown || popup.ItemText(IDC_POPUP_STATUS) == badImage;
  }
  return shown;
}

class CaptureRestartTest : public ::testing::Test, protected FakeOwners {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    fp::testing::RegisterBuiltLibrary(L"ZarvoFPAPI.dll");
    fp::testing::SetPlugged(false);  // the simulated module's sensor stays out of the way
    ASSERT_EQ(TestSensorRegister(), S_OK);
    registration.emplace(fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1, L"TSensor",
                                                       &kInterface, 0x173F, 0x0100));
    ASSERT_TRUE(registration->written());
    ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 4, true));
  }
  void TearDown() override {
    fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 4, false);
    registration.reset();
    fp::testing::SetPlugged(true);
    ::CoUninitialize();
  }

  void SelectFinger(RegDlg& dialog, int finger) {
    ::SendMessageW(dialog.hwnd(), WM_FP_SELECT_FINGER, static_cast<WPARAM>(finger), 0);
  }
  // Presses impression `index` of finger `seed`; returns once the dialog's handlers are done.
  static void Press(std::uint64_t seed, int index, int width = 256, int height = 288,
                    SHORT state = 0) {
    const printgen::GreyImage image = printgen::GenerateImpression(seed, index, width, height);
    ASSERT_EQ(TestSensorFire(2, image.pixels.data(), image.width, image.height, state), 0);
  }
  static bool Capturing() {
    TestSensorStatus status{};
    TestSensorGetStatus(&status);
    return status.capturing != 0;
  }
  int Templates() const { return host.Count(WM_FP_GOT_TEMPLATE); }

  std::optional<fp::testing::ScopedRegistration> registration;
};

TEST_F(CaptureRestartTest, AFingerSelectedWhileAnotherIsCapturedStartsFromPressOne) {
  auto dialog = MakeRegDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  SelectFinger(*dialog, 3);
  Press(71, 0);
  Press(71, 1);
  PumpPending();
  ASSERT_FALSE(AllZero(dialog->m_StepBmp[1]));

  // The core hands over finger 8 while finger 3's capture runs.
  SelectFinger(*dialog, 8);
  for (const auto& image : dialog->m_StepBmp) EXPECT_TRUE(AllZero(image));
  Press(72, 0);
  PumpPending();
  EXPECT_EQ(Templates(), 0) << "presses of finger 3 were merged into finger 8's template";
  Press(72, 1);
  Press(72, 2);
  ASSERT_TRUE(PumpUntil([&] { return Templates() == 1; }, 10s));
  EXPECT_EQ(dialog->m_nComboNumber, 123);
  const std::lock_guard lock(dialog->m_FeatureMutex);
  EXPECT_EQ(dialog->m_FingerInfo[7].nFingerIndex, 8);
  EXPECT_EQ(dialog->m_FingerInfo[7].pressTimes, 3);
  EXPECT_EQ(dialog->m_FingerInfo[2].bHasData, 0);
}

TEST_F(CaptureRestartTest, ACaptureRestartedAfterAnOversizedImageStartsFromPressOne) {
  auto dialog = MakeRegDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  SelectFinger(*dialog, 5);
  Press(73, 0);
  Press(73, 1, 720, 720);  // its picture does not fit a press buffer: a bad press
  PumpPending();
  ASSERT_EQ(dialog->CapturingFinger(), 5);
  Press(73, 2);
  Press(73, 3);
  PumpPending();
  EXPECT_EQ(Templates(), 0) << "a template of presses from before the restart";
  Press(73, 4);
  ASSERT_TRUE(PumpUntil([&] { return Templates() == 1; }, 10s));
  const std::lock_guard lock(dialog->m_FeatureMutex);
  EXPECT_EQ(dialog->m_FingerInfo[4].pressTimes, 3);
}

TEST_F(CaptureRestartTest, ThePromptAfterABadPressIsDroppedOnceItsCaptureHasEnded) {
  auto dialog = MakeRegDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  GatherFinger& panel = *dialog->m_pGatherFinger;

  // Return is clicked while the press panel waits to prompt again after a bad press.
  SelectFinger(*dialog, 3);
  PumpPending();
  Press(74, 0, 256, 288, kBadState);
  ::SendMessageW(dialog->hwnd(), WM_FP_STOP_TEMPLATE, 3, -1);
  control.messages.clear();
  PumpPending();
  for (const auto& [id, text] : control.messages) EXPECT_NE(id, IDS_PRESS_PROMPT_BEFORE);

  // The next finger is chosen in that pause: its panel prompts for its own first press.
  SelectFinger(*dialog, 4);
  Press(74, 1);
  Press(74, 2, 256, 288, kBadState);
  SelectFinger(*dialog, 9);
  PumpPending();
  EXPECT_EQ(panel.m_strMessage, PressPrompt(1));
  EXPECT_EQ(panel.ItemText(IDC_GATHER_STATUS), PressPrompt(1));
}

TEST_F(CaptureRestartTest, ThePopupShowsABadPressOnlyWhileItsCaptureRuns) {
  CPopupDlg popup(host.hwnd());
  RegDlg dialog(&control);
  HostInPopup(REGISTER_POPUP, popup, dialog);
  dialog.m_pShowFinger->m_bParamsValid = 1;
  EXPECT_EQ(RunPopup(popup,
                     [&](CPopupDlg& running) {
                       EXPECT_TRUE(dialog.m_bOpened);
                       SelectFinger(dialog, 3);
                       PumpPending();
                       Press(76, 0, 256, 288, kBadState);
                       EXPECT_TRUE(ShowsBadImage(popup));
                       // Return is clicked before the next bad press is handled.
                       Press(76, 1, 256, 288, kBadState);
                       ::SendMessageW(dialog.hwnd(), WM_FP_STOP_TEMPLATE, 3, -1);
                       EXPECT_FALSE(ShowsBadImage(popup));
                       ::PostMessageW(running.hwnd(), WM_COMMAND, IDCANCEL, 0);
                     }),
            IDCANCEL);
}

TEST_F(CaptureRestartTest, TheVerificationPopupShowsABadPressOnlyWhileItsGatheringRuns) {
  core.algorithmCode = L"0";  // "1" would pick an engine this server does not carry
  CPopupDlg popup(host.hwnd());
  VerifyDlg dialog(&control);
  HostInPopup(VERIFY_POPUP, popup, dialog);
  // The dialog's own word on the press, in its finger panel's status line.
  const auto badPressShown = [&] {
    return dialog.m_pShowFinger->m_strMessage == LoadText(IDS_VERIFY_BAD_PRESS);
  };
  EXPECT_EQ(RunPopup(popup,
                     [&](CPopupDlg& running) {
                       EXPECT_TRUE(dialog.m_bOpened);
                       PumpPending();
                       Press(77, 0, 256, 288, kBadState);
                       EXPECT_TRUE(ShowsBadImage(popup));
                       EXPECT_TRUE(badPressShown());
                       // The gathering ends before the next bad press is handled.
                       Press(77, 1, 256, 288, kBadState);
                       dialog.EndGather();
                       dialog.m_pShowFinger->m_strMessage.clear();
                       EXPECT_FALSE(ShowsBadImage(popup));
                       EXPECT_FALSE(badPressShown());
                       ::PostMessageW(running.hwnd(), WM_COMMAND, IDCANCEL, 0);
                     }),
            IDCANCEL);
}

TEST_F(CaptureRestartTest, AnOversizedImageWhoseFeatureNeverCameRefusesNoLaterFeature) {
  core.mode = VERIFY;
  auto dialog = MakeVerifyDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  ASSERT_EQ(dialog->BeginGather(), 1);
  const std::vector<std::uint8_t> oversized(720 * 720, 128);
  dialog->FingerPrintState(oversized.data(), 720, 720, 0, 0);
  Press(75, 0);
  ASSERT_TRUE(PumpUntil([&] { return host.Count(WM_FP_GOT_FEATURE) == 1; }, 10s));
  const std::lock_guard lock(dialog->m_FeatureMutex);
  EXPECT_EQ(dialog->m_FeatureInfo.bHasData, 1);
}

TEST_F(CaptureRestartTest, AGatheringStoppedAfterARefusedFeatureIsNotStartedAgain) {
  core.mode = VERIFY;
  auto dialog = MakeVerifyDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  ASSERT_EQ(dialog->BeginGather(), 1);
  ASSERT_TRUE(Capturing());
  const std::vector<std::uint8_t> large(3001, 0x21);
  dialog->FeatureCallback(large.data(), 3001, 1, 20, 0);
  ASSERT_EQ(::WaitForSingleObject(dialog->m_hGotFeatureEvent.get(), 0), WAIT_OBJECT_0);
  // What a StartGetImg that gives up with -330 does.
  EXPECT_EQ(dialog->StopGathering(), 0);
  PumpPending();
  EXPECT_FALSE(Capturing());
  EXPECT_FALSE(dialog->m_bGotFeature);
}

}  // namespace
}  // namespace fp::dialogs::testing
