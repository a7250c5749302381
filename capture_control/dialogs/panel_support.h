// Small window helpers shared by the capture dialogs. Window thread only, unless said.
#pragma once

#include <windows.h>

#include <string>

#include "capture_control/dialogs/capture_links.h"
#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {

// The module that carries the dialogs' templates, pictures and texts.
HINSTANCE DialogResources() noexcept;

// A bitmap resource of the dialogs' module, owned by the caller.
ui::UniqueBitmap LoadBitmapResource(int id) noexcept;

// The panels' SimSun font: 15 pixels high when the screen's horizontal resolution is at least
// `threshold` times 96 dots per inch, else 12.
ui::UniqueFont CreatePanelFont(bool inclusiveThreshold) noexcept;

// Moves a control of `dialog` to (x, y); with a positive width and height it also resizes it.
void PlaceItem(HWND dialog, int id, int x, int y, int width = 0, int height = 0) noexcept;
void ShowItem(HWND dialog, int id, bool show) noexcept;
// Puts a bitmap into a bitmap static; the caller keeps owning the bitmap.
void SetItemBitmap(HWND dialog, int id, HBITMAP bitmap) noexcept;
// Repaints a control of `dialog` together with the part of the dialog behind it, for controls
// drawn on a transparent background.
void RedrawItem(HWND dialog, int id) noexcept;
// Repaints a window and every child, background first.
void RedrawAll(HWND window) noexcept;

// A message box of the dialogs: title text 5293 and the exclamation icon. It and the error
// report below are call-out scopes: what the page or the box's loop retires meanwhile waits.
int ShowMessageBox(HWND owner, const std::wstring& text, UINT buttons = MB_OK);

// A server result code and its text: the page's error event through `control`, or a message box
// over `owner` without one.
void ReportServerError(ICaptureControl* control, HWND owner, int code);

// Posts a status text id (0 clears it) to the popup frame; nothing without one. Any thread.
void PostPopupStatus(HWND popup, int textId) noexcept;

// Enter and Escape, which the capture windows swallow: the dialog manager would end them.
bool IsEnterOrEscape(const MSG& message) noexcept;

}  // namespace fp::dialogs
