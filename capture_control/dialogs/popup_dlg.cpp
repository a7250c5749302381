#include "capture_control/dialogs/popup_dlg.h"

#include "artwork_ids.h"
#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/panel_support.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "capture_control/dialogs/verify_dlg.h"

namespace fp::dialogs {
namespace {

constexpr int kClientWidth = 519;
constexpr int kClientHeight = 400;

ui::UniqueFont CreateLabelFont() {
  LOGFONTW font{};
  font.lfHeight = 12;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = 0;
  font.lfPitchAndFamily = 32;
  wcscpy_s(font.lfFaceName, L"\u5B8B\u4F53");  // SimSun
  return ui::UniqueFont(::CreateFontIndirectW(&font));
}

}  // namespace

CPopupDlg::CPopupDlg(HWND parent)
    : Dialog(DialogResources(), IDD_POPUP_DLG),
      m_strUserLabel(LoadText(IDS_POPUP_USER_LABEL)),
      parent_(parent),
      labelFont_(CreateLabelFont()),
      brush_(::CreateSolidBrush(RGB(255, 255, 255))) {}

INT_PTR CPopupDlg::DoModal() { return RunModal(parent_); }

BOOL CPopupDlg::OnInitDialog() {
  const HWND self = hwnd();
  // The client area becomes 519 x 400 whatever the frame takes.
  ::SetWindowPos(self, nullptr, 0, 0, kClientWidth, kClientHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  ::GetClientRect(self, &client);
  ::SetWindowPos(self, nullptr, 0, 0, 2 * kClientWidth - client.right,
                 2 * kClientHeight - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  SetItemText(IDOK, LoadText(IDS_POPUP_OK));
  SetItemText(IDCANCEL, LoadText(IDS_POPUP_CANCEL));
  SetItemText(IDC_POPUP_USER_LABEL, m_strUserLabel);
  if (const std::wstring caption = LoadText(IDS_POPUP_CAPTION); !caption.empty()) {
    ::SetWindowTextW(self, caption.c_str());
  }
  CreateHosted();
  ::SendDlgItemMessageW(self, IDC_POPUP_USER_LABEL, WM_SETFONT,
                        reinterpret_cast<WPARAM>(labelFont_.get()), TRUE);
  PlaceItem(self, IDC_POPUP_USER_LABEL, 152, 49, 260, 16);
  PlaceItem(self, IDOK, 120, 330);
  PlaceItem(self, IDCANCEL, 300, 330);
  PlaceHosted();
  ::PostMessageW(self, WM_FP_POPUP_READY, 0, 0);
  return TRUE;
}

template <typename HostedDialog>
void CPopupDlg::ApplyStrategy(HostedDialog& dialog) const {
  if (m_pCore == nullptr) return;
  const std::wstring code = m_pCore->AlgorithmCode();
  if (code == L"1" || code == L"11") {
    dialog.SetStrategy(L"11");
  } else if (code == L"12") {
    dialog.SetStrategy(L"12");
  }
}

void CPopupDlg::CreateHosted() {
  const HWND self = hwnd();
  if (!background_) background_ = LoadBitmapResource(IDB_POPUP_BACKGROUND);
  if (m_nMode == REGISTER_POPUP && m_pRegDlg != nullptr && m_pRegDlg->Create(self)) {
    if (m_pRegDlg->m_bWndReady) {
      m_pRegDlg->ApplyKeptFingerList();
      m_pRegDlg->SetDeviceParameters();
      ApplyStrategy(*m_pRegDlg);
      ShowItem(self, IDOK, true);
      ShowItem(self, IDCANCEL, true);
    }
    if (m_bAttached) m_pRegDlg->m_ParMsghWnd = self;
  } else if (m_nMode == VERIFY_POPUP && m_pVerifyDlg != nullptr) {
    if (m_pVerifyDlg->Create(self)) ::ShowWindow(m_pVerifyDlg->hwnd(), SW_SHOW);
    if (m_bAttached) m_pVerifyDlg->m_hHostWnd = self;
    if (m_pVerifyDlg->m_bWndReady) {
      m_pVerifyDlg->InitFingerList(m_pVerifyDlg->m_strFingerList);
      m_pVerifyDlg->BeginGather();
      m_pVerifyDlg->SetDeviceParameters();
      ApplyStrategy(*m_pVerifyDlg);
      ShowItem(self, IDOK, false);
      ShowItem(self, IDCANCEL, false);
    }
  }
}

// Enrolment: the client area less 100 left and right, 70 above and 103 below; verification: 90
// above, with the status line 93 above the bottom.
void CPopupDlg::PlaceHosted() {
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const auto place = [&](HWND window, int top) {
    RECT now{};
    ::GetWindowRect(window, &now);
    ::MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&now), 2);
    const RECT want{client.left + 100, client.top + top, client.right - 100, client.bottom - 103};
    if (!::EqualRect(&now, &want)) {
      ::MoveWindow(window, want.left, want.top, want.right - want.left, want.bottom - want.top,
                   TRUE);
    }
    if (!::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOW);
  };
  if (m_nMode == REGISTER_POPUP && m_pRegDlg != nullptr && m_pRegDlg->m_bWndReady &&
      m_pRegDlg->HasWindow()) {
    place(m_pRegDlg->hwnd(), 70);
  } else if (m_nMode == VERIFY_POPUP && m_pVerifyDlg != nullptr && m_pVerifyDlg->HasWindow()) {
    place(m_pVerifyDlg->hwnd(), 90);
    PlaceItem(hwnd(), IDC_POPUP_STATUS, client.left + 100, client.bottom - 93, 319, 16);
  }
}

void CPopupDlg::Paint() {
  ui::PaintScope paint(hwnd());
  ui::DrawBitmap(paint.dc(), background_.get(), 0, 0);
}

void CPopupDlg::SetStatusText(const std::wstring& text) {
  if (!HasWindow()) return;
  SetItemText(IDC_POPUP_STATUS, text);
  RedrawItem(hwnd(), IDC_POPUP_STATUS);
}

void CPopupDlg::RegisteGotTemplate() {
  if (m_pCore != nullptr && m_pCore->SelectNextFingerToReg()) return;
  PlayPrompt(L"FinishNoLeaveTip.wav");
}

bool CPopupDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_FP_GOT_FEATURE:
      PlayPrompt(L"FinishNoLeaveTip.wav");
      EndModal(IDOK);
      return true;
    case WM_FP_GOT_TEMPLATE:
      RegisteGotTemplate();
      return true;
    case WM_FP_POPUP_STATUS:
      SetStatusText(wParam != 0 ? LoadText(static_cast<int>(wParam)) : std::wstring());
      return true;
    case WM_FP_POPUP_READY:
      // A finger queued before the popup came up is selected now that its dialog exists.
      if (m_nMode == REGISTER_POPUP && m_pCore != nullptr && m_pRegDlg != nullptr &&
          m_pRegDlg->m_bWndReady) {
        m_pCore->SelectNextFingerToReg();
      }
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndModal(LOWORD(wParam));
        return true;
      }
      return false;
    case WM_CLOSE:
      EndModal(IDCANCEL);  // the close box: in the verification popup the only way out
      return true;
    case WM_PAINT:
      if (::IsIconic(hwnd())) return false;
      Paint();
      PlaceHosted();
      return true;
    case WM_ERASEBKGND:
      result = TRUE;  // the background picture covers the client area
      return true;
    case WM_CTLCOLORDLG:
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    case WM_CTLCOLORSTATIC: {
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id != IDC_POPUP_USER_LABEL && id != IDC_POPUP_STATUS) return false;
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(0, 0, 0));
      result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
      return true;
    }
    default:
      return false;
  }
}

bool CPopupDlg::PreTranslateMessage(MSG& message) { return IsEnterOrEscape(message); }

}  // namespace fp::dialogs
