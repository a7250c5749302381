// The press panel: which finger is being enrolled, a numbered slot per press, an animation until
// the first good press and then the image of the last good press, and a return button. Window
// thread only, except for the two members that the enrolment dialog sets from the capture thread.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "capture_control/dialogs/capture_links.h"
#include "capture_control/dialogs/color_static.h"
#include "capture_control/dialogs/stretch_image.h"
#include "platform/ui/animated_picture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi_owners.h"
#include "platform/ui/skin_button.h"

namespace fp::dialogs {

class RegDlg;

class GatherFinger final : public ui::Dialog {
 public:
  GatherFinger();

  void HighlightFinger(int finger);
  void ResetFingerSkins();
  // Starts over for a finger: the animation again, no template yet, the prompt for press 1.
  void Restart();
  // The prompt for press n (1 to 6): its text, its slot images and its sound.
  void ShowPressPrompt(int press);
  void SetStatusText(const std::wstring& text, int stateId);
  // The bitmap slot `slot` (0 to 2) shows; for the owner's checks.
  HBITMAP SlotBitmap(int slot) const noexcept;
  bool ShowsPressImage() const noexcept { return static_cast<bool>(pressImage_); }

  int m_nFingerCode = 2;
  std::atomic<int> m_bTemplateDone{0};  // set on the capture thread when the template arrives
  // The BMP file image of the last good press, in the owner's buffer; set before the press is
  // announced.
  std::atomic<const std::uint8_t*> m_pPressImage{nullptr};
  RegDlg* m_pRegDlg = nullptr;
  ICaptureControl* m_pCtrl = nullptr;
  std::wstring m_strMessage;

 private:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool PreTranslateMessage(MSG& message) override;
  void SetSlot(int slot, int bitmapId);
  void OnGatherStep(int press, int outcome);
  void TakePressImage();
  void DrawPressImage(const DRAWITEMSTRUCT& item) const;
  void OnReturn();
  HBITMAP Loaded(int id) const noexcept;

  std::array<ui::SkinButton, 10> fingers_;
  ui::SkinButton rightHand_;
  ui::SkinButton leftHand_;
  ui::SkinButton return_;
  CColorStatic step1_;
  CColorStatic step2_;
  ui::AnimatedPicture animation_;
  CStretchImage scaler_;
  ui::UniqueBitmap pressImage_;
  std::array<HBITMAP, 3> slots_{};
  struct LoadedBitmap {
    int id;
    ui::UniqueBitmap bitmap;
  };
  std::array<LoadedBitmap, 11> bitmaps_;
  ui::UniqueFont font_;
  ui::UniqueBrush brush_;
  ui::UniquePen pen_;
};

}  // namespace fp::dialogs
