#include "capture_control/dialogs/color_static.h"

#include <vector>

#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {

bool CColorStatic::OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  ui::PaintScope paint(hwnd());
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  ::SetBkMode(paint.dc(), TRANSPARENT);
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  const HGDIOBJ old = font != nullptr ? ::SelectObject(paint.dc(), font) : nullptr;
  ::SetTextColor(paint.dc(), m_crText);
  std::vector<wchar_t> text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd())) + 1);
  const int length = ::GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()));
  if (length > 0) ::DrawTextW(paint.dc(), text.data(), length, &client, DT_CENTER | DT_WORDBREAK);
  if (old != nullptr) ::SelectObject(paint.dc(), old);
  result = 0;
  return true;
}

}  // namespace fp::dialogs
