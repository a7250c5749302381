#include "tests/capture_control/dialogs/dialog_test_support.h"

#include "capture_control/dialogs/panel_support.h"
#include "platform/ui/gdi_owners.h"

namespace fp::dialogs::testing {

std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap) {
  const SIZE size = ui::BitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * size.cy);
  const ui::ScreenDc screen;
  ::GetDIBits(screen.get(), bitmap, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}

bool ShowsResource(HBITMAP bitmap, int id) {
  const ui::UniqueBitmap expected = LoadBitmapResource(id);
  const std::vector<std::uint32_t> want = PixelsOf(expected.get());
  return !want.empty() && PixelsOf(bitmap) == want;
}

void ClickWithMouse(HWND button) {
  RECT box{};
  ::GetClientRect(button, &box);
  ui::UniqueRegion shape(::CreateRectRgn(0, 0, 0, 0));
  const bool shaped = ::GetWindowRgn(button, shape.get()) != ERROR;
  POINT at{box.right / 2, box.bottom / 2};
  for (int y = 0; y < box.bottom && shaped && !::PtInRegion(shape.get(), at.x, at.y); ++y) {
    for (int x = 0; x < box.right; ++x) {
      if (::PtInRegion(shape.get(), x, y)) {
        at = {x, y};
        break;
      }
    }
  }
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::SendMessageW(button, WM_MOUSEMOVE, 0, where);
  ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::SendMessageW(button, WM_LBUTTONUP, 0, where);
}

}  // namespace fp::dialogs::testing
