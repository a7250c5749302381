// dialog_gallery SCENE [SECONDS]: shows one panel of the capture dialogs in one state, over the
// real server and the simulated module, for looking at it (screenshots of the layout in each
// language). Not a test; never shipped.
//   scenes: select, select-nodevice, press, press-bad, press-image, verify-<state>,
//           popup-enrol, popup-verify
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/capture_control/dialogs/dialog_fakes.h"
#include "tests/capture_control/dialogs/dialog_test_support.h"
#include "tests/printgen/print_generator.h"
#include "tests/testing/message_pump.h"

using namespace fp::dialogs;
using namespace fp::dialogs::testing;

namespace {

// Time each scene stays up, read by Hold. The optional SECONDS argument replaces it in main: "10"
// gives 10000 ms, and a word that is not a number gives 0.
std::chrono::milliseconds g_showFor{4000};

// Called by EnumChildWindows, which also goes down into the panels, so grandchildren are listed
// too. `top` is the window whose client area the places are measured from.
BOOL CALLBACK PrintChild(HWND child, LPARAM top) {
  // The rectangle comes in screen coordinates and is mapped as two points, so the numbers printed
  // stay the same wherever the dialog stands.
  RECT box{};
  ::GetWindowRect(child, &box);
  ::MapWindowPoints(nullptr, reinterpret_cast<HWND>(top), reinterpret_cast<POINT*>(&box), 2);
  std::printf("%4d %4ld,%4ld %3ldx%-3ld %s\n", ::GetDlgCtrlID(child), box.left, box.top,
              box.right - box.left, box.bottom - box.top,
              ::IsWindowVisible(child) ? "visible" : "hidden");
  return TRUE;
}

// Lists the child windows of `parent` with their places, to check a layout by numbers.
void ListChildren(HWND parent) {
  ::EnumChildWindows(parent, &PrintChild, reinterpret_cast<LPARAM>(parent));
}

// The condition is never true, so only the time limit ends the wait. Messages posted by a scene
// are handled while it pumps.
void Hold() {
  fp::testing::PumpUntil([] { return false; }, g_showFor);
}

// A good press of the enrolment, as the server reports it, for press `step` (0 to 5).
void FeedGoodPress(RegDlg& dialog, int step) {
  const fp::printgen::GreyImage image = fp::printgen::GenerateImpression(5, step, 256, 288);
  // Only a bare pointer goes in, so 256 and 288 must match the size the image was generated with.
  dialog.FingerPrintState(image.pixels.data(), 256, 288, step, 0);
}

// Returns 1 when the dialog cannot be created, otherwise 0. The scene name decides how far the
// enrolment is taken before it is held on screen.
int ShowEnrolment(const std::string& scene, FakeControl& control, FakeCore& core,
                  RecordingWindow& host) {
  RegDlg dialog(&control);
  // The fakes and the host window are attached before Create, so that creation already finds them.
  // The dialog only borrows them; main keeps them alive.
  dialog.m_pCore = &core;
  dialog.m_ParMsghWnd = host.hwnd();
  // Without this flag the finger panel answers a click with a refusal text instead of selecting
  // the finger.
  dialog.m_pShowFinger->m_bParamsValid = 1;
  if (!dialog.Create(host.hwnd())) return 1;
  ::SetWindowPos(dialog.hwnd(), nullptr, 10, 10, 351, 250, SWP_NOZORDER);
  ::ShowWindow(dialog.hwnd(), SW_SHOW);
  dialog.InitFingerList("0100001000");
  fp::testing::PumpPending();
  // Searching backwards from position 0 is a prefix test: "select-hover" and "select-nodevice"
  // stay on the finger panel, while other names go on to the press panel with finger 3.
  if (scene.rfind("select", 0) != 0) {
    ::SendMessageW(dialog.hwnd(), WM_FP_SELECT_FINGER, 3, 0);
    fp::testing::PumpPending();
  }
  // The -1 marks press 1 as bad. Both messages are posted, so they take effect in this order once
  // Hold pumps.
  if (scene == "press-bad") {
    ::PostMessageW(dialog.m_pGatherFinger->hwnd(), WM_FP_GATHER_STEP, 1, -1);
    ::PostMessageW(dialog.hwnd(), WM_FP_SHOW_STRING, IDS_BAD_IMAGE, 0);
  }
  if (scene == "press-image") {
    FeedGoodPress(dialog, 0);
    FeedGoodPress(dialog, 1);
  }
  // Only the presence of the variable counts, not its value. The list is taken before Hold, so it
  // does not yet reflect what "press-bad" has posted.
  if (std::getenv("FP_GALLERY_LIST") != nullptr) ListChildren(dialog.hwnd());
  // Buttons are numbered from IDC_FINGER_FIRST for finger 1, so an offset of 7 puts the pointer
  // over finger 8.
  if (scene == "select-hover") {
    ::SendMessageW(dialog.m_pShowFinger->Item(IDC_FINGER_FIRST + 7), WM_MOUSEMOVE, 0,
                   MAKELPARAM(15, 30));
  }
  Hold();
  return 0;
}

int ShowVerification(int state, FakeControl& control, FakeCore& core, RecordingWindow& host) {
  VerifyDlg dialog(&control);
  dialog.m_pCore = &core;
  dialog.m_hHostWnd = host.hwnd();
  if (!dialog.Create(host.hwnd())) return 1;
  ::SetWindowPos(dialog.hwnd(), nullptr, 10, 10, 351, 241, SWP_NOZORDER);
  ::ShowWindow(dialog.hwnd(), SW_SHOW);
  // What creation and showing have queued is handled first, so the state posted next comes after
  // it. The cast by way of INT_PTR keeps the sign: -4 can be read back from the WPARAM as -4.
  fp::testing::PumpPending();
  ::PostMessageW(dialog.hwnd(), WM_FP_UPDATE_STATE,
                 static_cast<WPARAM>(static_cast<INT_PTR>(state)), 0);
  Hold();
  return 0;
}

int ShowPopup(bool enrol, FakeControl& control, FakeCore& core, RecordingWindow& host) {
  CPopupDlg popup(host.hwnd());
  popup.m_strUserLabel += L"zhang.wei";
  core.popup = &popup;
  // The core and the popup each hold the mode, and both must say the same.
  core.mode = enrol ? REGISTER_POPUP : VERIFY_POPUP;
  popup.m_nMode = core.mode;
  popup.m_pCore = &core;
  popup.m_bAttached = true;
  RegDlg reg(&control);
  VerifyDlg verify(&control);
  reg.m_pCore = &core;
  reg.m_pShowFinger->m_bParamsValid = 1;
  reg.InitFingerList("1000000100");
  verify.m_pCore = &core;
  verify.m_bPopup = true;
  verify.InitFingerList("0110000000");
  // Both dialogs are built, but the popup gets only the one that fits the mode; the other pointer
  // stays null.
  popup.m_pRegDlg = enrol ? &reg : nullptr;
  popup.m_pVerifyDlg = enrol ? nullptr : &verify;
  // RunPopup's own deadline of 60 seconds also counts during this hold, so a longer SECONDS does
  // not keep a popup scene up.
  RunPopup(popup, [enrol](CPopupDlg& running) {
    if (!enrol) ::PostMessageW(running.hwnd(), WM_FP_POPUP_STATUS, IDS_BAD_IMAGE, 0);
    Hold();
    running.EndModal(IDCANCEL);
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: dialog_gallery SCENE [SECONDS]\n", stderr);
    return 2;
  }
  const std::string scene = argv[1];
  if (argc > 2) g_showFor = std::chrono::milliseconds(std::atoi(argv[2]) * 1000);
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  fp::sim::ResetModule();
  // The sensor's presence is settled before any dialog exists, so a dialog meets the wanted state
  // when it first looks.
  const bool plugged = scene != "select-nodevice" && scene != "verify-nodevice";
  if (plugged) {
    fp::sim::Plug();
  } else {
    fp::sim::Unplug();
  }
  // The simulated module and the simulated USB device are separate states and have to agree.
  fp::sim::SetUsbDevicePresent(plugged);
  FakeCore core;
  FakeControl control;
  control.core = &core;
  RecordingWindow host;
  ::SetWindowPos(host.hwnd(), nullptr, 0, 0, 400, 320, SWP_NOZORDER);
  // An unknown scene leaves this 2, the same exit code as a missing argument; 1 means that a
  // dialog could not be created.
  int result = 2;
  if (scene.rfind("select", 0) == 0 || scene.rfind("press", 0) == 0) {
    result = ShowEnrolment(scene, control, core, host);
  } else if (scene.rfind("verify-", 0) == 0) {
    core.mode = VERIFY;
    // Skips the seven characters of "verify-": "verify-3" gives state 3, "nodevice" stands for -4,
    // and any other word becomes 0 through atoi.
    const std::string state = scene.substr(7);
    result =
        ShowVerification(state == "nodevice" ? -4 : std::atoi(state.c_str()), control, core, host);
  } else if (scene == "popup-enrol" || scene == "popup-verify") {
    result = ShowPopup(scene == "popup-enrol", control, core, host);
  }
  ::CoUninitialize();
  return result;
}
