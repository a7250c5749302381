#include "platform/ui/dialog.h"

#include <vector>

#include "platform/ui/call_out_scope.h"

namespace fp::ui {
namespace {

constexpr wchar_t kDialogProperty[] = L"fp.ui.dialog";
constexpr wchar_t kOwnerDrawnProperty[] = L"fp.ui.owner-drawn";

// Messages whose dialog-procedure result is the answer itself rather than DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

// The window that a modal frame over `owner` disables, as a modal dialog does: the top-level
// window that holds `owner`, never the desktop, and none without an owner.
HWND ModalOwnerOf(HWND owner) noexcept {
  if (owner == nullptr || owner == ::GetDesktopWindow()) return nullptr;
  const HWND root = ::GetAncestor(owner, GA_ROOT);
  return root != nullptr && root != ::GetDesktopWindow() ? root : nullptr;
}

}  // namespace

void OwnerDrawn::Link(HWND control) noexcept { ::SetPropW(control, kOwnerDrawnProperty, this); }

void OwnerDrawn::Unlink(HWND control) noexcept { ::RemovePropW(control, kOwnerDrawnProperty); }

Dialog::Dialog(HINSTANCE resources, int templateId) noexcept
    : resources_(resources), template_id_(templateId) {}

Dialog::~Dialog() { Destroy(); }

bool Dialog::Create(HWND parent) {
  if (window_ != nullptr) return false;
  const HWND created = ::CreateDialogParamW(resources_, MAKEINTRESOURCEW(template_id_), parent,
                                            &Dialog::Procedure, reinterpret_cast<LPARAM>(this));
  return created != nullptr && window_ == created;
}

INT_PTR Dialog::RunModal(HWND owner) {
  if (window_ != nullptr || running_modal_) return -1;
  // The loop runs whatever the thread is sent or posted; this object outlives it.
  const CallOutScope scope;
  modal_ended_ = false;
  modal_result_ = -1;
  if (!Create(owner)) return -1;
  owner = ModalOwnerOf(owner);
  const bool reenable = owner != nullptr && ::IsWindowEnabled(owner);
  if (reenable) ::EnableWindow(owner, FALSE);
  ::ShowWindow(window_, SW_SHOW);
  running_modal_ = true;
  MSG message{};
  while (!modal_ended_ && window_ != nullptr) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // leave the quit to the host's loop
      break;
    }
    if (got == -1) break;
    if (PreTranslateDialogMessage(message)) continue;
    if (window_ != nullptr && ::IsDialogMessageW(window_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  running_modal_ = false;
  if (reenable) ::EnableWindow(owner, TRUE);
  if (window_ != nullptr && owner != nullptr && ::GetActiveWindow() == window_) {
    ::SetActiveWindow(owner);
  }
  Destroy();
  return modal_result_;
}

void Dialog::EndModal(INT_PTR result) noexcept {
  modal_result_ = result;
  modal_ended_ = true;
  if (window_ != nullptr) ::PostMessageW(window_, WM_NULL, 0, 0);
}

void Dialog::Destroy() noexcept {
  const HWND window = window_;
  if (window == nullptr) return;
  window_ = nullptr;
  ::RemovePropW(window, kDialogProperty);
  ::SetWindowLongPtrW(window, DWLP_USER, 0);
  ::DestroyWindow(window);
}

HWND Dialog::Item(int id) const noexcept {
  return window_ != nullptr ? ::GetDlgItem(window_, id) : nullptr;
}

void Dialog::SetItemText(int id, const std::wstring& text) const noexcept {
  if (const HWND item = Item(id)) ::SetWindowTextW(item, text.c_str());
}

std::wstring Dialog::ItemText(int id) const {
  const HWND item = Item(id);
  if (item == nullptr) return {};
  std::vector<wchar_t> text(static_cast<std::size_t>(::GetWindowTextLengthW(item)) + 1);
  ::GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
  return text.data();
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool Dialog::PreTranslateMessage(MSG&) { return false; }

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<Dialog*>(lParam);
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    ::SetPropW(window, kDialogProperty, dialog);
    dialog->window_ = window;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (auto* drawn = static_cast<OwnerDrawn*>(::GetPropW(item->hwndItem, kOwnerDrawnProperty))) {
      drawn->DrawItem(*item);
      return TRUE;
    }
  }
  if (dialog == nullptr) return FALSE;
  if (message == WM_NCDESTROY) {
    ::RemovePropW(window, kDialogProperty);
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    dialog->window_ = nullptr;
    return FALSE;
  }
  return dialog->Dispatch(message, wParam, lParam);
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  const CallOutScope scope;
  if (message == WM_INITDIALOG) return OnInitDialog();
  LRESULT result = 0;
  if (!OnMessage(message, wParam, lParam, result)) return FALSE;
  if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
  if (window_ != nullptr) ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
  return TRUE;
}

bool PreTranslateDialogMessage(MSG& message) {
  for (HWND window = message.hwnd; window != nullptr; window = ::GetParent(window)) {
    if (auto* dialog = static_cast<Dialog*>(::GetPropW(window, kDialogProperty))) {
      const CallOutScope scope;
      if (dialog->PreTranslateMessage(message)) return true;
    }
    if ((::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return false;
}

}  // namespace fp::ui
