// The finger selection panel: two hands with one button per finger. A click asks the parent
// (the enrolment dialog) to enrol that finger, or says in the status line why it cannot. In the
// verification variant it only shows which fingers are enrolled. Window thread only.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "capture_control/dialogs/capture_links.h"
#include "capture_control/dialogs/color_static.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi_owners.h"
#include "platform/ui/skin_button.h"

namespace fp::dialogs {

class ShowFinger final : public ui::Dialog {
 public:
  ShowFinger();

  // Shows a status text with its string id (-1 for a page's own text) and reports it to the
  // page. Nothing happens while the panel has no window.
  void SetStatusText(const std::wstring& text, int stateId);
  // The enrolled look, or the not-enrolled look of the panel's variant; codes outside 1 to 10
  // change no look.
  void SetBtnToHave(int finger);
  void SetBtnToInit(int finger);
  bool HasEnrolledLook(int finger) const noexcept;
  void EnableFingerButtons();
  void DisableFingerButtons();

  bool m_bVerifyView = false;  // set before the window is created
  int m_bReady = 0;            // the capture component is ready
  int m_bParamsValid = 0;      // the page's finger parameters were accepted
  int m_bDeviceFound = 0;      // a device was found and opened
  ICaptureControl* m_pCtrl = nullptr;
  std::wstring m_strMessage;  // the last status text

 private:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool PreTranslateMessage(MSG& message) override;
  void OnFingerClick(int finger);
  void ApplySkin(int finger, bool enrolled);

  std::array<ui::SkinButton, 10> fingers_;
  std::array<bool, 10> enrolledLook_{};
  ui::SkinButton rightHand_;
  ui::SkinButton leftHand_;
  CColorStatic step1_;
  CColorStatic step2_;
  CColorStatic single_;
  ui::UniqueBitmap background_;
  ui::UniqueBitmap icon_;
  ui::UniqueFont font_;
  ui::UniqueBrush brush_;
};

}  // namespace fp::dialogs
