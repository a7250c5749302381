// A button drawn from bitmaps, one per state, shaped by a mask: black in the mask is the button,
// white is outside it. Window thread only.
#pragma once

#include <windows.h>

#include <array>

#include "platform/ui/dialog.h"
#include "platform/ui/gdi_owners.h"
#include "platform/ui/subclass.h"

namespace fp::ui {

class SkinButton final : public Subclass, public OwnerDrawn {
 public:
  enum State { kNormal, kDown, kOver, kDisabled, kFocus, kMask, kStateCount };

  SkinButton() noexcept = default;
  ~SkinButton() override;

  // Takes over a button of a dialog, which is owner-drawn from then on.
  bool Attach(HWND button) noexcept;
  // Loads the six bitmaps by id (normal, down, over, disabled, focus, mask); an id given more than
  // once is loaded once. The button takes the size of the normal bitmap and the mask's shape.
  void SetSkin(HINSTANCE resources, int normal, int down, int over, int disabled, int focus,
               int mask);
  // The same with bitmaps the button then owns; a slot may repeat a handle of an earlier one.
  void SetSkin(std::array<HBITMAP, kStateCount> bitmaps);
  void SetHandCursor(bool on) noexcept { hand_cursor_ = on; }

  // The bitmap drawn for a state of the button.
  HBITMAP BitmapFor(bool disabled, bool pressed, bool hovered, bool focused) const noexcept;
  void DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ApplyMask();

  std::array<HBITMAP, kStateCount> skin_{};
  std::array<UniqueBitmap, kStateCount> owned_;
  bool hand_cursor_ = false;
  bool hovered_ = false;
};

// The region of the dark pixels of a mask bitmap (red + green + blue below 384); null on failure.
HRGN RegionFromMask(HBITMAP mask);

}  // namespace fp::ui
