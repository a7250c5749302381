// The dialogs with the real API server and driver over the simulated module: presses queued on
// the module, fingers clicked with the mouse, results read as the core reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/gray_bmp.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "simulators/module_state.h"
#include "tests/capture_control/dialogs/dialog_fakes.h"
#include "tests/capture_control/dialogs/dialog_test_support.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace fp::dialogs::testing {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpPending;
using fp::testing::PumpUntil;
using fp::testing::QueueFinger;
using fp::testing::RegisterBuiltLibrary;
using fp::testing::SetPlugged;

constexpr auto kCaptureLimit = 60s;

// A press with no ridges: the server finds too few minutiae in it.
void QueueBlankPress() { ASSERT_TRUE(sim::QueuePress(std::vector<std::uint8_t>(256 * 288, 200))); }

class CaptureTest : public ::testing::Test, protected FakeOwners {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RegisterBuiltLibrary(L"ZarvoFPAPI.dll");
    RegisterBuiltLibrary(L"Plindev.dll");
  }
  static void TearDownTestSuite() { ::CoUninitialize(); }
  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    SetPlugged(true);
  }
  void TearDown() override { SetPlugged(true); }

  static HWND FingerButton(RegDlg& dialog, int finger) {
    return dialog.m_pShowFinger->Item(IDC_FINGER_FIRST + finger - 1);
  }
};

TEST_F(CaptureTest, AClickedFingerIsEnrolledFromThreePressesAndTheHostIsTold) {
  core.mode = REGISTER;
  auto dialog = MakeRegDlg();
  ASSERT_TRUE(dialog->m_bOpened) << "open failed";
  EXPECT_TRUE(control.errors.empty());
  dialog->InitFingerList("0000100000");
  core.queue = {7};  // the core's next queued finger

  QueueFinger(31, 0, 3);
  ClickWithMouse(FingerButton(*dialog, 2));
  ASSERT_TRUE(PumpUntil([&] { return host.Count(WM_FP_GOT_TEMPLATE) == 1; }, kCaptureLimit));
  {
    const std::lock_guard lock(dialog->m_FeatureMutex);
    const CFeatureInfo& record = dialog->m_FingerInfo[1];
    EXPECT_EQ(record.nFingerIndex, 2);
    EXPECT_EQ(record.bHasData, 1);
    EXPECT_EQ(record.bChanged, 1);
    EXPECT_GT(record.nDataLen, 0);
    EXPECT_EQ(record.pressTimes, 3);
    EXPECT_EQ(dialog->m_FingerInfo[4].bEnrolled, 1);
  }
  EXPECT_EQ(dialog->m_nComboNumber, 123);
  const std::size_t bmpSize = GrayBmpSize(256, 288);
  EXPECT_TRUE(std::equal(dialog->m_ComboBmp[2].begin(), dialog->m_ComboBmp[2].begin() + bmpSize,
                         dialog->m_StepBmp[2].begin()));
  EXPECT_EQ(core.exports, 1);
  EXPECT_TRUE(dialog->m_pShowFinger->HasEnrolledLook(2));
  EXPECT_TRUE(::IsWindowVisible(dialog->m_pShowFinger->hwnd()));
  EXPECT_EQ(control.states.front(), std::make_pair(100, 2));

  // The host hands over the next queued finger, which is enrolled under its own number.
  ASSERT_TRUE(core.SelectNextFingerToReg());
  EXPECT_EQ(dialog->CapturingFinger(), 7);
  QueueFinger(32, 0, 3);
  ASSERT_TRUE(PumpUntil([&] { return host.Count(WM_FP_GOT_TEMPLATE) == 2; }, kCaptureLimit));
  const std::lock_guard lock(dialog->m_FeatureMutex);
  EXPECT_EQ(dialog->m_FingerInfo[6].nFingerIndex, 7);
  EXPECT_EQ(dialog->m_FingerInfo[6].bHasData, 1);
}

TEST_F(CaptureTest, WhatAnEarlierCaptureDeliversIsDroppedAndOversizedTemplatesAreBadPresses) {
  auto dialog = MakeRegDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  ::SendMessageW(dialog->hwnd(), WM_FP_SELECT_FINGER, 3, 0);
  ASSERT_EQ(dialog->CapturingFinger(), 3);
  // A template of finger 3's capture arrives after the user moved on to finger 8.
  const std::vector<std::uint8_t> record(400, 0x5A);
  dialog->TemplateCallback(record.data(), 400, 3, 20, 0);
  ::SendMessageW(dialog->hwnd(), WM_FP_STOP_TEMPLATE, 3, -1);
  ::SendMessageW(dialog->hwnd(), WM_FP_SELECT_FINGER, 8, 0);
  PumpPending();
  EXPECT_EQ(host.Count(WM_FP_GOT_TEMPLATE), 0);
  {
    const std::lock_guard lock(dialog->m_FeatureMutex);
    EXPECT_EQ(dialog->m_FingerInfo[2].bHasData, 0);
    EXPECT_EQ(dialog->m_FingerInfo[7].bHasData, 0);
  }
  // A template that does not fit its record: nothing is stored, the press counts as bad and
  // the capture of the same finger starts again.
  const std::vector<std::uint8_t> large(3001, 0x5A);
  dialog->TemplateCallback(large.data(), 3001, 3, 20, 0);
  PumpPending();
  EXPECT_EQ(host.Count(WM_FP_GOT_TEMPLATE), 0);
  EXPECT_EQ(dialog->CapturingFinger(), 8);
  {
    const std::lock_guard lock(dialog->m_FeatureMutex);
    EXPECT_EQ(dialog->m_FingerInfo[7].bHasData, 0);
    EXPECT_EQ(dialog->m_FingerInfo[7].nDataLen, 0);
  }
  EXPECT_EQ(dialog->m_pGatherFinger->m_bTemplateDone, 0);
  // The current capture's own template is filed under its finger, with the images of the
  // presses it names.
  const std::vector<std::uint8_t> pixels(256 * 288, 77);
  for (int press = 0; press < 6; ++press) {
    ASSERT_TRUE(BuildGrayBmp(256, 288, pixels, dialog->m_StepBmp[press]));
  }
  dialog->TemplateComboCallBack(135);
  dialog->TemplateCallback(record.data(), 400, 3, 20, 0);
  PumpPending();
  EXPECT_EQ(host.Count(WM_FP_GOT_TEMPLATE), 1);
  EXPECT_EQ(dialog->m_nComboNumber, 135);
  EXPECT_EQ(dialog->m_ComboBmp[1][0], 'B');
  {
    const std::lock_guard lock(dialog->m_FeatureMutex);
    EXPECT_EQ(dialog->m_FingerInfo[7].nDataLen, 400);
    EXPECT_EQ(dialog->m_FingerInfo[7].nFingerIndex, 8);
  }
  // An enciphered template names no presses: the next finger hands out no images of this one.
  ::SendMessageW(dialog->hwnd(), WM_FP_SELECT_FINGER, 9, 0);
  dialog->TemplateCallback(record.data(), 400, 3, 20, 0);
  PumpPending();
  EXPECT_EQ(host.Count(WM_FP_GOT_TEMPLATE), 2);
  EXPECT_EQ(dialog->m_nComboNumber, 0);
  for (const auto& image : dialog->m_ComboBmp) {
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0; }));
  }
}

TEST_F(CaptureTest, ImageErrorsShowTheirTextsAsEachModeWants) {
  auto enrol = MakeRegDlg();
  ::SendMessageW(enrol->hwnd(), WM_FP_SELECT_FINGER, 1, 0);
  for (int i = 0; i < 3; ++i) enrol->OnImageError(7);
  PumpPending();
  EXPECT_EQ(enrol->m_pGatherFinger->ItemText(IDC_GATHER_STATUS), LoadText(6007) + L"(3)");
  enrol.reset();

  // A lost sensor, and one that another process has taken, leave no finger to choose.
  const std::pair<long, int> lostCases[] = {{-5001, IDS_DEVICE_REMOVED},
                                            {-2015, IDS_VERIFY_CLOSE_OTHERS}};
  for (const auto& [code, textId] : lostCases) {
    SCOPED_TRACE(code);
    auto lost = MakeRegDlg();
    ASSERT_TRUE(::IsWindowEnabled(FingerButton(*lost, 1)));
    lost->OnImageError(code);
    PumpPending();
    EXPECT_EQ(control.messages.back(), std::make_pair(textId, LoadText(textId)));
    EXPECT_FALSE(::IsWindowEnabled(FingerButton(*lost, 1)));
  }

  // Any code but an image-quality one ends the capture: the sensor is lost and a waiting page
  // is let go.
  struct Case {
    int mode;
    long code;
    std::wstring text;
    bool ends;
  };
  const std::wstring bright = LoadText(6009);
  const Case cases[] = {
      {VERIFY, 9, bright.substr(0, 4), false},
      {VERIFY_POPUP, 9, bright, false},
      {VERIFY, 20, L"", false},
      {VERIFY, -5001, LoadText(IDS_DEVICE_REMOVED), true},
      {VERIFY, 50, LoadText(IDS_DEVICE_REMOVED), true},
      {VERIFY, -2015, LoadText(IDS_VERIFY_CLOSE_OTHERS), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CPopupDlg popup(host.hwnd());
    core.mode = c.mode;
    core.popup = &popup;
    auto verify = MakeVerifyDlg();
    ::ResetEvent(verify->m_hGotFeatureEvent.get());
    verify->OnImageError(c.code);
    PumpPending();
    EXPECT_EQ(verify->ItemText(IDC_VERIFY_STATE_TEXT), c.text);
    EXPECT_EQ(verify->SensorLost(), c.ends);
    EXPECT_EQ(::WaitForSingleObject(verify->m_hGotFeatureEvent.get(), 0) == WAIT_OBJECT_0, c.ends);
    if (c.ends) {
      ASSERT_EQ(verify->Open(), 0);  // opening again finds the sensor
      EXPECT_FALSE(verify->SensorLost());
    }
  }
}

TEST_F(CaptureTest, FingerListsSetFlagsPerPlaceAndAShortListLeavesTheRest) {
  auto dialog = MakeRegDlg();
  dialog->InitFingerList("0000100001");
  dialog->InitFingerList("11");
  dialog->InitFingerList("x0");
  const std::lock_guard lock(dialog->m_FeatureMutex);
  const int expected[10] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(dialog->m_FingerInfo[k].bEnrolled, expected[k]) << k;
    EXPECT_EQ(dialog->m_pShowFinger->HasEnrolledLook(k + 1), expected[k] == 1) << k;
  }
}

TEST_F(CaptureTest, ASensorPluggedInLateOpensOnTheNextOpen) {
  SetPlugged(false);
  auto dialog = MakeRegDlg();
  EXPECT_FALSE(dialog->m_bOpened);
  EXPECT_EQ(dialog->m_pShowFinger->ItemText(IDC_SHOW_STATUS), LoadText(IDS_ENROL_OPEN_FAILED));
  EXPECT_TRUE(::IsWindowVisible(dialog->m_pShowFinger->Item(IDC_SHOW_STATUS)));
  PumpPending();
  ASSERT_FALSE(control.errors.empty());
  EXPECT_EQ(control.errors.front().first, -3001);
  SetPlugged(true);
  EXPECT_EQ(dialog->Open(), 0);
  EXPECT_TRUE(dialog->m_bDeviceReady);
  EXPECT_TRUE(::IsWindowEnabled(FingerButton(*dialog, 1)));
}

TEST_F(CaptureTest, AVerificationWithoutASensorRefusesToGatherUntilItOpens) {
  core.mode = VERIFY;
  SetPlugged(false);
  auto dialog = MakeVerifyDlg();
  EXPECT_FALSE(dialog->m_bOpened);
  EXPECT_EQ(dialog->BeginGather(), -1002);
  PumpPending();
  EXPECT_EQ(dialog->ItemText(IDC_VERIFY_STATE_TEXT), LoadText(IDS_VERIFY_NOT_OPEN));
  SetPlugged(true);
  EXPECT_EQ(dialog->Open(), 0);
  EXPECT_TRUE(dialog->isHadInit);
  EXPECT_EQ(dialog->BeginGather(), 1);
  QueueFinger(61, 0, 1);
  ASSERT_TRUE(PumpUntil([&] { return host.Count(WM_FP_GOT_FEATURE) == 1; }, kCaptureLimit));
}

TEST_F(CaptureTest, UnpluggingDuringACaptureShowsTheRemovalAndDisablesTheFingers) {
  auto dialog = MakeRegDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  ClickWithMouse(FingerButton(*dialog, 6));
  PumpPending();
  ASSERT_EQ(dialog->CapturingFinger(), 6);
  SetPlugged(false);
  const std::wstring removed = LoadText(IDS_DEVICE_REMOVED);
  ASSERT_TRUE(PumpUntil(
      [&] { return dialog->m_pGatherFinger->ItemText(IDC_GATHER_STATUS) == removed; }, 20s));
  EXPECT_FALSE(::IsWindowEnabled(FingerButton(*dialog, 1)));
  EXPECT_EQ(control.messages.back(), std::make_pair(int{IDS_DEVICE_REMOVED}, removed));
  ClickWithMouse(dialog->m_pGatherFinger->Item(IDC_GATHER_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(dialog->m_pShowFinger->hwnd()); }));
  dialog.reset();  // closes and releases without waiting on anything
}

TEST_F(CaptureTest, VerificationRetriesABadPressAndReportsOneFeature) {
  core.mode = VERIFY;
  auto dialog = MakeVerifyDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  ASSERT_EQ(dialog->BeginGather(), 1);
  QueueBlankPress();
  QueueFinger(41, 0, 1);
  ASSERT_TRUE(PumpUntil([&] { return host.Count(WM_FP_GOT_FEATURE) == 1; }, kCaptureLimit));
  EXPECT_TRUE(dialog->m_bGotFeature);
  {
    const std::lock_guard lock(dialog->m_FeatureMutex);
    EXPECT_EQ(dialog->m_FeatureInfo.bHasData, 1);
    EXPECT_EQ(dialog->m_FeatureInfo.pressTimes, 2);  // the bad press, then the good one
    EXPECT_EQ(dialog->m_FeatureInfo.nImgWidth, 256);
  }
  EXPECT_EQ(dialog->m_nImgWidth, 256);
  EXPECT_EQ(dialog->m_BmpBuf[0], 'B');
  EXPECT_GE(host.Count(WM_FP_GOT_TEMP_IMAGE), 1);
  EXPECT_EQ(::WaitForSingleObject(dialog->m_hGotFeatureEvent.get(), 0), WAIT_OBJECT_0);
  PumpPending();
  EXPECT_EQ(host.Count(WM_FP_GOT_FEATURE), 1);
  EXPECT_EQ(dialog->m_ColorLabel.m_crText, COLORREF{0x3D6313});
  EXPECT_EQ(dialog->ItemText(IDC_VERIFY_STATE_TEXT), LoadText(IDS_VERIFY_GOOD_PRESS));
}

TEST_F(CaptureTest, ALateFeatureNoticeDoesNotStopANewerGatheringAndLargeFeaturesAreRefused) {
  core.mode = VERIFY;
  auto dialog = MakeVerifyDlg();
  ASSERT_TRUE(dialog->m_bOpened);
  ASSERT_EQ(dialog->BeginGather(), 1);
  const std::vector<std::uint8_t> feature(300, 0x21);
  dialog->FeatureCallback(feature.data(), 300, 1, 20, 0);
  ASSERT_EQ(dialog->BeginGather(), 1);  // before the notice of the first one is handled
  PumpPending();
  EXPECT_EQ(host.Count(WM_FP_GOT_FEATURE), 0);
  EXPECT_FALSE(dialog->m_bGotFeature);

  ::ResetEvent(dialog->m_hGotFeatureEvent.get());
  const std::vector<std::uint8_t> large(3001, 0x21);
  dialog->FeatureCallback(large.data(), 3001, 1, 20, 0);
  EXPECT_EQ(::WaitForSingleObject(dialog->m_hGotFeatureEvent.get(), 0), WAIT_OBJECT_0);
  PumpPending();
  EXPECT_FALSE(dialog->m_bGotFeature);
  EXPECT_EQ(dialog->m_FeatureInfo.nDataLen, 300);  // the earlier feature, not a cut one
  EXPECT_EQ(dialog->ItemText(IDC_VERIFY_STATE_TEXT), LoadText(IDS_VERIFY_BAD_PRESS));
}

TEST_F(CaptureTest, TheEnrolmentPopupCancelledAndShownAgainAgreesWithItsResult) {
  CPopupDlg popup(host.hwnd());
  RegDlg dialog(&control);
  HostInPopup(REGISTER_POPUP, popup, dialog);
  dialog.m_pShowFinger->m_bParamsValid = 1;
  dialog.InitFingerList("0100000000");
  popup.m_bAttached = true;
  core.selectFinger = [&dialog](int finger) {
    ::SendMessageW(dialog.hwnd(), WM_FP_SELECT_FINGER, static_cast<WPARAM>(finger), 0);
  };

  // The enrolled finger 2 is deleted, then the popup is cancelled.
  EXPECT_EQ(
      RunPopup(popup,
               [&](CPopupDlg& running) {
                 EXPECT_TRUE(dialog.m_bOpened);
                 EXPECT_TRUE(dialog.m_pShowFinger->HasEnrolledLook(2));
                 EXPECT_EQ(dialog.m_ParMsghWnd, running.hwnd());
                 AnswerNextMessageBox(IDYES);
                 ClickWithMouse(FingerButton(dialog, 2));
                 EXPECT_TRUE(PumpUntil([&] { return !dialog.m_pShowFinger->HasEnrolledLook(2); }));
                 ::PostMessageW(running.hwnd(), WM_COMMAND, IDCANCEL, 0);
               }),
      IDCANCEL);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_FALSE(dialog.ServerObject());

  // Shown again, with a finger queued before: the device opens anew, the deleted finger still
  // looks deleted, and the queued finger's capture starts once the popup is up.
  core.queue = {9};
  EXPECT_EQ(RunPopup(popup,
                     [&](CPopupDlg& running) {
                       EXPECT_TRUE(dialog.m_bOpened);
                       EXPECT_FALSE(dialog.m_pShowFinger->HasEnrolledLook(2));
                       EXPECT_EQ(dialog.CapturingFinger(), 9);
                       ::PostMessageW(running.hwnd(), WM_CLOSE, 0, 0);
                     }),
            IDCANCEL);
  const std::lock_guard lock(dialog.m_FeatureMutex);
  EXPECT_EQ(dialog.m_FingerInfo[1].bEnrolled, 1);
  EXPECT_EQ(dialog.m_FingerInfo[1].bChanged, 1);  // the result deletes it: marked, no data
  EXPECT_EQ(dialog.m_FingerInfo[1].bHasData, 0);
}

TEST_F(CaptureTest, AnEnrolmentPopupShownAgainForgetsThatItsDeviceWasReady) {
  CPopupDlg popup(host.hwnd());
  RegDlg dialog(&control);
  HostInPopup(REGISTER_POPUP, popup, dialog);
  const auto readiness = [&](bool& ready) {
    return [&](CPopupDlg& running) {
      ready = dialog.m_bDeviceReady;
      ::PostMessageW(running.hwnd(), WM_COMMAND, IDCANCEL, 0);
    };
  };
  bool ready = false;
  ASSERT_EQ(RunPopup(popup, readiness(ready)), IDCANCEL);
  EXPECT_TRUE(ready);
  ASSERT_TRUE(sim::SetFault(sim::Fault::FailOpen));
  ASSERT_EQ(RunPopup(popup, readiness(ready)), IDCANCEL);
  EXPECT_FALSE(ready) << "the second showing never opened the sensor";
}

TEST_F(CaptureTest, TheVerificationPopupCancelsByItsCloseBoxAndEndsWithAFeature) {
  core.algorithmCode = L"0";  // "1" would pick an engine this server does not carry
  CPopupDlg popup(host.hwnd());
  VerifyDlg dialog(&control);
  HostInPopup(VERIFY_POPUP, popup, dialog);
  dialog.InitFingerList("0010000000");
  popup.m_bAttached = true;

  EXPECT_EQ(RunPopup(popup,
                     [&](CPopupDlg& running) {
                       EXPECT_TRUE(dialog.m_bOpened);
                       EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(running.hwnd(), IDOK)));
                       EXPECT_TRUE(dialog.m_pShowFinger->HasEnrolledLook(3));
                       ::PostMessageW(running.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
                     }),
            IDCANCEL);
  EXPECT_FALSE(dialog.HasWindow());

  EXPECT_EQ(RunPopup(popup,
                     [&](CPopupDlg&) {
                       EXPECT_TRUE(dialog.m_bOpened);
                       QueueBlankPress();
                       QueueFinger(51, 0, 1);
                     }),
            IDOK);
  EXPECT_TRUE(dialog.m_bGotFeature);
  const std::lock_guard lock(dialog.m_FeatureMutex);
  EXPECT_EQ(dialog.m_FeatureInfo.bHasData, 1);
}

}  // namespace
}  // namespace fp::dialogs::testing
