// Helpers of the dialog tests: bitmaps compared by their pixels, and mouse clicks inside a
// button's shape.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "capture_control/dialogs/popup_dlg.h"

namespace fp::dialogs::testing {

// The 32-bit pixels of a bitmap, top row first; empty for none.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap);
// True when `bitmap` shows the same pixels as the dialogs' bitmap resource `id`.
bool ShowsResource(HBITMAP bitmap, int id);
// Presses and releases the left mouse button over a point inside the window's region.
void ClickWithMouse(HWND button);
// Runs a popup modally; `action` works it from a timer inside the modal loop once it is up.
// A popup still up after a minute is ended with IDABORT.
INT_PTR RunPopup(CPopupDlg& popup, std::function<void(CPopupDlg&)> action);
// Answers the next message box of this thread with `button`, from inside its own loop.
void AnswerNextMessageBox(int button);

}  // namespace fp::dialogs::testing
