#include "capture_control/dialogs/show_finger.h"

#include "artwork_ids.h"
#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/panel_support.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "platform/ui/call_out_scope.h"

namespace fp::dialogs {
namespace {

constexpr COLORREF kGreen = 0x2B8133;
constexpr COLORREF kGrey = 0x5B5B5B;

// Finger code n uses element n - 1.
constexpr std::array<int, 10> kSkinBase = {232, 237, 252, 242, 247, 205, 210, 225, 215, 220};

struct Place {
  int id, x, y, width, height;  // a zero size keeps the control's own
};
constexpr Place kLayout[] = {
    {201, 179, 125, 0, 0},
    {202, 197, 68, 0, 0},
    {203, 222, 52, 0, 0},
    {204, 251, 52, 0, 0},
    {205, 278, 63, 0, 0},
    {206, 122, 125, 0, 0},
    {207, 111, 68, 0, 0},
    {208, 87, 52, 0, 0},
    {209, 65, 52, 0, 0},
    {210, 42, 63, 0, 0},
    {211, 225, 109, 0, 0},
    {212, 41, 109, 0, 0},
    {IDC_SHOW_BAND, 14, 19, 0, 0},
    {IDC_SHOW_STATUS_ICON, 2, 185, 0, 0},
    {IDC_SHOW_STATUS, 29, 186, 300, 40},
    {IDC_SHOW_STEP1, 15, 2, 140, 19},
    {IDC_SHOW_STEP2, 176, 2, 150, 19},
    {IDC_SHOW_SINGLE_LABEL, 70, 2, 200, 19},
};

struct Refusals {
  int notReady, noDevice, badParameters;
};
// Button 200 + n uses element n - 1.
constexpr std::array<Refusals, 10> kRefusals = {{{5222, 5211, 5215},
                                                 {5225, 5220, 5218},
                                                 {5228, 5220, 5230},
                                                 {5231, 5223, 5233},
                                                 {5234, 5226, 5236},
                                                 {5237, 5223, 5236},
                                                 {5234, 5226, 5236},
                                                 {5234, 5226, 5236},
                                                 {5234, 5226, 5236},
                                                 {5234, 5226, 5236}}};

bool IsFinger(int finger) { return finger >= 1 && finger <= 10; }

}  // namespace

ShowFinger::ShowFinger()
    : Dialog(DialogResources(), IDD_SHOW_FINGER), brush_(::CreateSolidBrush(RGB(255, 255, 255))) {}

BOOL ShowFinger::OnInitDialog() {
  const HWND self = hwnd();
  background_ = LoadBitmapResource(m_bVerifyView ? IDB_VERIFY_BAND : IDB_SELECT_BAND);
  if (m_bVerifyView) {
    single_.Attach(Item(IDC_SHOW_SINGLE_LABEL));
    single_.m_crText = kGreen;
    SetItemText(IDC_SHOW_SINGLE_LABEL, LoadText(IDS_PRESS_FINGER));
    ShowItem(self, IDC_SHOW_STEP1, false);
    ShowItem(self, IDC_SHOW_STEP2, false);
  } else {
    step1_.Attach(Item(IDC_SHOW_STEP1));
    step1_.m_crText = kGreen;
    SetItemText(IDC_SHOW_STEP1, LoadText(IDS_STEP_SELECT_FINGER));
    step2_.Attach(Item(IDC_SHOW_STEP2));
    step2_.m_crText = kGrey;
    SetItemText(IDC_SHOW_STEP2, LoadText(IDS_STEP_PRESS));
    ShowItem(self, IDC_SHOW_SINGLE_LABEL, false);
  }
  icon_ = LoadBitmapResource(IDB_STATUS_ICON);

  rightHand_.Attach(Item(IDC_RIGHT_HAND));
  rightHand_.SetSkin(resources(), IDB_RIGHT_HAND, IDB_RIGHT_HAND, IDB_RIGHT_HAND, IDB_RIGHT_HAND,
                     IDB_RIGHT_HAND, IDB_RIGHT_HAND_MASK);
  leftHand_.Attach(Item(IDC_LEFT_HAND));
  leftHand_.SetSkin(resources(), IDB_LEFT_HAND, IDB_LEFT_HAND, IDB_LEFT_HAND, IDB_LEFT_HAND,
                    IDB_LEFT_HAND, IDB_LEFT_HAND_MASK);
  for (int finger = 1; finger <= 10; ++finger) {
    ui::SkinButton& button = fingers_[finger - 1];
    button.Attach(Item(IDC_FINGER_FIRST + finger - 1));
    button.SetHandCursor(true);
    ApplySkin(finger, false);
  }
  font_ = CreatePanelFont(false);

  SetItemBitmap(self, IDC_SHOW_BAND, background_.get());
  SetItemBitmap(self, IDC_SHOW_STATUS_ICON, icon_.get());
  SetStatusText(LoadText(IDS_ENROL_HINT), IDS_ENROL_HINT);
  for (const Place& place : kLayout) {
    PlaceItem(self, place.id, place.x, place.y, place.width, place.height);
  }
  for (int id : {IDC_SHOW_STATUS, IDC_SHOW_STEP1, IDC_SHOW_STEP2, IDC_SHOW_SINGLE_LABEL}) {
    ::SendDlgItemMessageW(self, id, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  return TRUE;
}

void ShowFinger::ApplySkin(int finger, bool enrolled) {
  const int b = kSkinBase[finger - 1];
  ui::SkinButton& button = fingers_[finger - 1];
  enrolledLook_[finger - 1] = enrolled;
  if (button.hwnd() == nullptr) return;
  if (enrolled) {
    button.SetSkin(resources(), b, b, b + 1, b + 1, b, b + 2);
  } else if (m_bVerifyView) {
    button.SetSkin(resources(), b + 3, b + 3, b + 3, b + 3, b + 3, b + 2);
  } else {
    button.SetSkin(resources(), b + 3, b + 3, b + 4, b + 4, b + 3, b + 2);
  }
}

// A new skin resizes and reshapes the button; the panel and every button are drawn again, since
// the panel's repaint of the old rectangle covers parts of the neighbouring fingers.
void ShowFinger::SetBtnToHave(int finger) {
  if (IsFinger(finger)) ApplySkin(finger, true);
  if (HasWindow()) RedrawAll(hwnd());
}

void ShowFinger::SetBtnToInit(int finger) {
  if (IsFinger(finger)) ApplySkin(finger, false);
  if (HasWindow()) RedrawAll(hwnd());
}

bool ShowFinger::HasEnrolledLook(int finger) const noexcept {
  return IsFinger(finger) && enrolledLook_[finger - 1];
}

void ShowFinger::EnableFingerButtons() {
  if (!HasWindow()) return;
  for (int id = IDC_FINGER_FIRST; id <= IDC_FINGER_LAST; ++id) ::EnableWindow(Item(id), TRUE);
  ShowItem(hwnd(), IDC_SHOW_STEP1, !m_bVerifyView);
  ShowItem(hwnd(), IDC_SHOW_STEP2, !m_bVerifyView);
  for (int id : {IDC_SHOW_BAND, IDC_SHOW_STATUS, IDC_SHOW_STATUS_ICON}) ShowItem(hwnd(), id, true);
}

void ShowFinger::DisableFingerButtons() {
  if (!HasWindow()) return;
  for (int id = IDC_FINGER_FIRST; id <= IDC_FINGER_LAST; ++id) ::EnableWindow(Item(id), FALSE);
  for (int id :
       {IDC_SHOW_BAND, IDC_SHOW_STEP1, IDC_SHOW_STEP2, IDC_SHOW_STATUS, IDC_SHOW_STATUS_ICON}) {
    ShowItem(hwnd(), id, false);
  }
}

void ShowFinger::SetStatusText(const std::wstring& text, int stateId) {
  if (!HasWindow() || Item(IDC_SHOW_STATUS) == nullptr) return;
  // The page's handler may retire this panel's dialogs; they live until the text is shown.
  const ui::CallOutScope scope;
  m_strMessage = text;
  if (m_pCtrl != nullptr) m_pCtrl->FireOnShowMessage(stateId, text);
  SetItemText(IDC_SHOW_STATUS, text);
  // A text that is set is seen, even after the buttons were disabled.
  ShowItem(hwnd(), IDC_SHOW_STATUS, true);
  ShowItem(hwnd(), IDC_SHOW_STATUS_ICON, true);
  RedrawItem(hwnd(), IDC_SHOW_STATUS);
}

void ShowFinger::OnFingerClick(int finger) {
  const Refusals& refusals = kRefusals[finger - 1];
  int refusal = 0;
  if (m_bReady == 0) {
    refusal = refusals.notReady;
  } else if (m_bDeviceFound == 0) {
    refusal = refusals.noDevice;
  } else if (m_bParamsValid == 0) {
    refusal = refusals.badParameters;
  }
  if (refusal != 0) {
    SetStatusText(LoadText(refusal), refusal);
    return;
  }
  ::PostMessageW(::GetParent(hwnd()), WM_FP_SELECT_FINGER, static_cast<WPARAM>(finger), 0);
}

bool ShowFinger::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FINGER_FIRST && id <= IDC_FINGER_LAST) {
        OnFingerClick(id - IDC_FINGER_FIRST + 1);
        return true;
      }
      return false;
    }
    case WM_CTLCOLORDLG:
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    case WM_CTLCOLORSTATIC: {
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      const auto dc = reinterpret_cast<HDC>(wParam);
      if (id == IDC_SHOW_STATUS) {
        // Drawn on the panel's own white, so that a shorter text leaves nothing behind.
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(0, 0, 0));
        result = reinterpret_cast<LRESULT>(brush_.get());
        return true;
      }
      if (id == IDC_SHOW_STEP1 || id == IDC_SHOW_STEP2 || id == IDC_SHOW_SINGLE_LABEL) {
        ::SetBkMode(dc, TRANSPARENT);
        result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return true;
      }
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    }
    case WM_DEVICECHANGE:
      if (m_pCtrl != nullptr) m_pCtrl->OnDeviceChange(wParam, lParam);
      result = TRUE;
      return true;
    default:
      return false;
  }
}

bool ShowFinger::PreTranslateMessage(MSG& message) {
  return IsEnterOrEscape(message) || ui::IsKeyDown(message, VK_SPACE);
}

}  // namespace fp::dialogs
