#include "capture_control/dialogs/panel_support.h"

#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "platform/ui/call_out_scope.h"
#include "platform/ui/dialog.h"
#include "platform/win32/module.h"

namespace fp::dialogs {

HINSTANCE DialogResources() noexcept {
  return win32::ModuleOf(reinterpret_cast<const void*>(&DialogResources));
}

ui::UniqueBitmap LoadBitmapResource(int id) noexcept {
  return ui::UniqueBitmap(static_cast<HBITMAP>(::LoadImageW(
      DialogResources(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

ui::UniqueFont CreatePanelFont(bool inclusiveThreshold) noexcept {
  const ui::ScreenDc screen;
  const double factor = ::GetDeviceCaps(screen.get(), LOGPIXELSX) / 96.0;
  const bool large = inclusiveThreshold ? factor >= 1.2 : factor > 1.2;
  LOGFONTW font{};
  font.lfHeight = large ? 15 : 12;
  font.lfWeight = 100;
  font.lfCharSet = 0;
  font.lfPitchAndFamily = 0x20;
  wcscpy_s(font.lfFaceName, L"\u5B8B\u4F53");  // SimSun
  return ui::UniqueFont(::CreateFontIndirectW(&font));
}

void PlaceItem(HWND dialog, int id, int x, int y, int width, int height) noexcept {
  const HWND item = ::GetDlgItem(dialog, id);
  if (item == nullptr) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (width <= 0 || height <= 0) flags |= SWP_NOSIZE;
  ::SetWindowPos(item, nullptr, x, y, width, height, flags);
}

void ShowItem(HWND dialog, int id, bool show) noexcept {
  if (const HWND item = ::GetDlgItem(dialog, id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void SetItemBitmap(HWND dialog, int id, HBITMAP bitmap) noexcept {
  ::SendDlgItemMessageW(dialog, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

void RedrawItem(HWND dialog, int id) noexcept {
  const HWND item = ::GetDlgItem(dialog, id);
  if (item == nullptr) return;
  RECT area{};
  ::GetWindowRect(item, &area);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  ::RedrawWindow(dialog, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void RedrawAll(HWND window) noexcept {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int ShowMessageBox(HWND owner, const std::wstring& text, UINT buttons) {
  const ui::CallOutScope scope;  // the box's loop runs whatever the thread is sent or posted
  return ::MessageBoxW(owner, text.c_str(), LoadText(IDS_MESSAGE_TITLE).c_str(),
                       buttons | MB_ICONEXCLAMATION);
}

void ReportServerError(ICaptureControl* control, HWND owner, int code) {
  const ui::CallOutScope scope;  // the page's error event or the box runs foreign code
  const std::wstring text = LoadErrorString(code);
  if (control != nullptr) {
    control->FireJSOnError(text, code);
  } else {
    ShowMessageBox(owner, text);
  }
}

void PostPopupStatus(HWND popup, int textId) noexcept {
  if (popup != nullptr) ::PostMessageW(popup, WM_FP_POPUP_STATUS, static_cast<WPARAM>(textId), 0);
}

bool IsEnterOrEscape(const MSG& message) noexcept {
  return ui::IsKeyDown(message, VK_RETURN) || ui::IsKeyDown(message, VK_ESCAPE);
}

}  // namespace fp::dialogs
