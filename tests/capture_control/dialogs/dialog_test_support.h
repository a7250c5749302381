// Helpers of the dialog tests: bitmaps compared by their pixels, and mouse clicks inside a
// button's shape.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace fp::dialogs::testing {

// The 32-bit pixels of a bitmap, top row first; empty for none.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap);
// True when `bitmap` shows the same pixels as the dialogs' bitmap resource `id`.
bool ShowsResource(HBITMAP bitmap, int id);
// Presses and releases the left mouse button over a point inside the window's region.
void ClickWithMouse(HWND button);

}  // namespace fp::dialogs::testing
