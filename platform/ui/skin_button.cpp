#include "platform/ui/skin_button.h"

#include <vector>

namespace fp::ui {

SkinButton::~SkinButton() {
  if (hwnd() != nullptr) OwnerDrawn::Unlink(hwnd());
}

bool SkinButton::Attach(HWND button) noexcept {
  if (!Subclass::Attach(button)) return false;
  Link(button);
  const LONG style = ::GetWindowLongW(button, GWL_STYLE);
  ::SetWindowLongW(button, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
  return true;
}

void SkinButton::SetSkin(HINSTANCE resources, int normal, int down, int over, int disabled,
                         int focus, int mask) {
  const std::array<int, kStateCount> ids = {normal, down, over, disabled, focus, mask};
  std::array<HBITMAP, kStateCount> bitmaps{};
  for (int i = 0; i < kStateCount; ++i) {
    for (int earlier = 0; earlier < i && bitmaps[i] == nullptr; ++earlier) {
      if (ids[earlier] == ids[i]) bitmaps[i] = bitmaps[earlier];
    }
    if (bitmaps[i] == nullptr) {
      bitmaps[i] = static_cast<HBITMAP>(::LoadImageW(resources, MAKEINTRESOURCEW(ids[i]),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
  }
  SetSkin(bitmaps);
}

void SkinButton::SetSkin(std::array<HBITMAP, kStateCount> bitmaps) {
  std::array<UniqueBitmap, kStateCount> owned;
  for (int i = 0; i < kStateCount; ++i) {
    bool repeated = false;
    for (int earlier = 0; earlier < i; ++earlier) repeated |= bitmaps[earlier] == bitmaps[i];
    if (!repeated) owned[i].reset(bitmaps[i]);
  }
  skin_ = bitmaps;
  owned_ = std::move(owned);  // frees the previous skin
  if (hwnd() == nullptr) return;
  const SIZE size = BitmapSize(skin_[kNormal]);
  if (size.cx > 0) {
    ::SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyMask();
  ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void SkinButton::ApplyMask() {
  if (HRGN region = RegionFromMask(skin_[kMask])) {
    ::SetWindowRgn(hwnd(), region, TRUE);  // the window owns the region from here
  }
}

HBITMAP SkinButton::BitmapFor(bool disabled, bool pressed, bool hovered,
                              bool focused) const noexcept {
  if (disabled) return skin_[kDisabled];
  if (pressed) return skin_[kDown];
  if (hovered) return skin_[kOver];
  if (focused) return skin_[kFocus];
  return skin_[kNormal];
}

void SkinButton::DrawItem(const DRAWITEMSTRUCT& item) {
  const HBITMAP bitmap =
      BitmapFor((item.itemState & ODS_DISABLED) != 0, (item.itemState & ODS_SELECTED) != 0,
                hovered_, (item.itemState & ODS_FOCUS) != 0);
  if (bitmap == nullptr) {
    ::FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return;
  }
  // Drawing stays inside the button's shape even where the system does not clip a child's
  // device context to its window region, so that overlapping neighbours keep their pixels.
  UniqueRegion shape(::CreateRectRgn(0, 0, 0, 0));
  const bool shaped = ::GetWindowRgn(item.hwndItem, shape.get()) != ERROR;
  if (shaped) ::ExtSelectClipRgn(item.hDC, shape.get(), RGN_AND);
  DrawBitmap(item.hDC, bitmap, item.rcItem.left, item.rcItem.top);
  if (shaped) ::SelectClipRgn(item.hDC, nullptr);
}

bool SkinButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!hovered_) {
        hovered_ = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd(), 0};
        ::TrackMouseEvent(&track);
        ::InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return false;
    case WM_MOUSELEAVE:
      hovered_ = false;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      return false;
    case WM_SETCURSOR:
      if (!hand_cursor_) return false;
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    case WM_ERASEBKGND:
      result = TRUE;  // the bitmap covers the whole button
      return true;
    case WM_LBUTTONDBLCLK:
      // A quick second click is a click, as on a plain button.
      result = CallDefault(WM_LBUTTONDOWN, wParam, lParam);
      return true;
    default:
      return false;
  }
}

HRGN RegionFromMask(HBITMAP mask) {
  const SIZE size = BitmapSize(mask);
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<RGBQUAD> pixels(static_cast<std::size_t>(size.cx) * size.cy);
  ScreenDc screen;
  if (::GetDIBits(screen.get(), mask, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS) == 0) {
    return nullptr;
  }
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  for (int y = 0; y < size.cy; ++y) {
    const RGBQUAD* row = pixels.data() + static_cast<std::size_t>(y) * size.cx;
    for (int x = 0; x < size.cx;) {
      const auto dark = [row](int i) {
        return row[i].rgbRed + row[i].rgbGreen + row[i].rgbBlue < 384;
      };
      if (!dark(x)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < size.cx && dark(x)) ++x;
      UniqueRegion run(::CreateRectRgn(start, y, x, y + 1));
      ::CombineRgn(region, region, run.get(), RGN_OR);
    }
  }
  return region;
}

}  // namespace fp::ui
