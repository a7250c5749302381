#include "platform/ui/subclass.h"

#include <commctrl.h>

namespace fp::ui {
namespace {
constexpr UINT_PTR kSubclassId = 0x4650;  // one subclass of ours per window
}

Subclass::~Subclass() { Detach(); }

bool Subclass::Attach(HWND window) noexcept {
  if (window == nullptr || window_ != nullptr) return false;
  if (!::SetWindowSubclass(window, &Subclass::Procedure, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  window_ = window;
  return true;
}

void Subclass::Detach() noexcept {
  if (window_ == nullptr) return;
  ::RemoveWindowSubclass(window_, &Subclass::Procedure, kSubclassId);
  window_ = nullptr;
}

LRESULT Subclass::CallDefault(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ::DefSubclassProc(window_, message, wParam, lParam);
}

LRESULT CALLBACK Subclass::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR self) {
  auto* owner = reinterpret_cast<Subclass*>(self);
  if (message == WM_NCDESTROY) {
    owner->Detach();
    return ::DefSubclassProc(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  if (owner->OnMessage(message, wParam, lParam, result)) return result;
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace fp::ui
