// The popup host of the two popup modes: a modal frame with a background picture, the user
// label, a status line that the hosted dialog writes into, and OK and Cancel. It creates the
// hosted dialog's window (the dialog object stays its front end's) and ends with OK when a
// verification feature is ready. Window thread only.
#pragma once

#include <windows.h>

#include <string>

#include "capture_control/dialogs/capture_links.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {

class RegDlg;
class VerifyDlg;

class CPopupDlg final : public ui::Dialog {
 public:
  // `parent`: the front end's window, or the desktop when there is none.
  explicit CPopupDlg(HWND parent);

  // Runs the popup modally; IDOK or IDCANCEL.
  INT_PTR DoModal();
  void SetStatusText(const std::wstring& text);
  HWND parent() const noexcept { return parent_; }

  std::wstring m_strUserLabel;
  int m_nMode = VERIFY_POPUP;
  RegDlg* m_pRegDlg = nullptr;
  VerifyDlg* m_pVerifyDlg = nullptr;
  ICaptureCore* m_pCore = nullptr;
  bool m_bAttached = false;  // the popup becomes the hosted dialog's host window

 private:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool PreTranslateMessage(MSG& message) override;
  void CreateHosted();
  template <typename HostedDialog>
  void ApplyStrategy(HostedDialog& dialog) const;
  void PlaceHosted();
  void Paint();
  void RegisteGotTemplate();

  HWND parent_;
  ui::UniqueBitmap background_;
  ui::UniqueFont labelFont_;
  ui::UniqueBrush brush_;
};

}  // namespace fp::dialogs
