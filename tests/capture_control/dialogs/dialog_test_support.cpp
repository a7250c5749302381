/*
 * Works modal windows from inside their own message loops, and compares bitmaps and clicks buttons
 * for the dialog tests. A modal call blocks its caller, so the helpers set thread timers first and
 * the modal loop then dispatches them. Timer callbacks take no user data, so the popup, its action
 * and the wanted answer wait in file-level variables. These hold one popup and one answer at a
 * time, and the timers fire only on the thread that set them.
 */
#include "tests/capture_control/dialogs/dialog_test_support.h"

#include "capture_control/dialogs/panel_support.h"
#include "platform/ui/gdi_owners.h"

#include <string>

namespace fp::dialogs::testing {
namespace {

std::function<void(CPopupDlg&)> g_popupAction;
CPopupDlg* g_runningPopup = nullptr;
int g_answer = 0;

void CALLBACK ActOnPopup(HWND, UINT, UINT_PTR timer, DWORD) {
  // Returning with the timer still running makes it try again 50 ms later, until the popup has its
  // window.
  if (g_runningPopup == nullptr || !g_runningPopup->HasWindow() || !g_popupAction) return;
  ::KillTimer(nullptr, timer);
  // The action is moved out and the variable cleared before the call, because the action may pump
  // messages itself; a timer message arriving then finds nothing to run a second time.
  const auto act = std::move(g_popupAction);
  g_popupAction = nullptr;
  act(*g_runningPopup);
}

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  wchar_t name[16]{};
  ::GetClassNameW(window, name, 16);
  // #32770 is the class of every standard dialog, so the window must also hold the wanted button.
  // TRUE goes on to the next window.
  if (std::wstring(name) != L"#32770" || ::GetDlgItem(window, g_answer) == nullptr) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindMessageBox, reinterpret_cast<LPARAM>(&box));
  // No box is up yet: the timer stays and looks again.
  if (box == nullptr) return;
  ::KillTimer(nullptr, timer);
  ::PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(g_answer), 0);
}

}  // namespace

void CALLBACK EndOverduePopup(HWND, UINT, UINT_PTR, DWORD) {
  if (g_runningPopup != nullptr) g_runningPopup->EndModal(IDABORT);
}

INT_PTR RunPopup(CPopupDlg& popup, std::function<void(CPopupDlg&)> action) {
  g_popupAction = std::move(action);
  g_runningPopup = &popup;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ActOnPopup);
  const UINT_PTR deadline = ::SetTimer(nullptr, 0, 60000, &EndOverduePopup);
  const INT_PTR result = popup.DoModal();
  ::KillTimer(nullptr, timer);
  ::KillTimer(nullptr, deadline);
  // Cleared so that neither callback can reach the popup after its run.
  g_runningPopup = nullptr;
  return result;
}

void AnswerNextMessageBox(int button) {
  g_answer = button;
  ::SetTimer(nullptr, 0, 50, &AnswerMessageBox);
}

std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap) {
  const SIZE size = ui::BitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  // A negative height asks for the top row first; a positive one would give the bottom row first.
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so a 100 by 115 bitmap takes exactly 11500 elements.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * size.cy);
  const ui::ScreenDc screen;
  ::GetDIBits(screen.get(), bitmap, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}

bool ShowsResource(HBITMAP bitmap, int id) {
  const ui::UniqueBitmap expected = LoadBitmapResource(id);
  const std::vector<std::uint32_t> want = PixelsOf(expected.get());
  // A resource that fails to load gives no pixels, and would otherwise equal a missing bitmap,
  // which gives none either.
  return !want.empty() && PixelsOf(bitmap) == want;
}

void ClickWithMouse(HWND button) {
  RECT box{};
  ::GetClientRect(button, &box);
  ui::UniqueRegion shape(::CreateRectRgn(0, 0, 0, 0));
  // A window without a region reports ERROR; its centre is then clicked without a search.
  const bool shaped = ::GetWindowRgn(button, shape.get()) != ERROR;
  POINT at{box.right / 2, box.bottom / 2};
  // When the centre lies outside the shape, rows are searched from the top. The break leaves only
  // the inner loop; the outer one ends because `at` now lies inside.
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
