#include "tests/capture_control/dialogs/dialog_fakes.h"

#include <algorithm>

namespace fp::dialogs::testing {
namespace {

constexpr wchar_t kClassName[] = L"fp.test.recording-window";

}  // namespace

RecordingWindow::RecordingWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &RecordingWindow::Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassW(&windowClass);  // a second registration fails harmlessly
  window_ = ::CreateWindowExW(0, kClassName, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 500, nullptr,
                              nullptr, windowClass.hInstance, this);
  ::ShowWindow(window_, SW_SHOWNOACTIVATE);
}

RecordingWindow::~RecordingWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

int RecordingWindow::Count(UINT message) const {
  return static_cast<int>(
      std::count_if(received.begin(), received.end(),
                    [message](const Message& m) { return m.message == message; }));
}

LRESULT CALLBACK RecordingWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<RecordingWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message >= WM_USER && message < 0x8000) {
    self->received.push_back({message, wParam, lParam});
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace fp::dialogs::testing
