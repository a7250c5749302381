#include "platform/ui/gdi_owners.h"

namespace fp::ui {

SIZE BitmapSize(HBITMAP bitmap) noexcept {
  BITMAP info{};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) noexcept {
  if (bitmap == nullptr) return;
  const SIZE size = BitmapSize(bitmap);
  UniqueMemoryDc memory(::CreateCompatibleDC(dc));
  if (!memory) return;
  SelectedObject selected(memory.get(), bitmap);
  ::BitBlt(dc, x, y, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace fp::ui
