#include "tests/capture_control/dialogs/dialog_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "capture_control/dialogs/dialog_messages.h"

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

std::unique_ptr<RegDlg> FakeOwners::MakeRegDlg() {
  auto dialog = std::make_unique<RegDlg>(&control);
  dialog->m_pCore = &core;
  dialog->m_ParMsghWnd = host.hwnd();
  dialog->m_pShowFinger->m_bParamsValid = 1;
  EXPECT_TRUE(dialog->Create(host.hwnd()));
  ::ShowWindow(dialog->hwnd(), SW_SHOW);
  core.selectFinger = [raw = dialog.get()](int finger) {
    ::SendMessageW(raw->hwnd(), WM_FP_SELECT_FINGER, static_cast<WPARAM>(finger), 0);
  };
  return dialog;
}

std::unique_ptr<VerifyDlg> FakeOwners::MakeVerifyDlg() {
  auto dialog = std::make_unique<VerifyDlg>(&control);
  dialog->m_pCore = &core;
  dialog->m_hHostWnd = host.hwnd();
  EXPECT_TRUE(dialog->Create(host.hwnd()));
  ::ShowWindow(dialog->hwnd(), SW_SHOW);
  return dialog;
}

void FakeOwners::HostInPopup(int mode, CPopupDlg& popup, RegDlg& dialog) {
  core.mode = mode;
  core.popup = &popup;
  dialog.m_pCore = &core;
  popup.m_nMode = mode;
  popup.m_pRegDlg = &dialog;
  popup.m_pCore = &core;
}

void FakeOwners::HostInPopup(int mode, CPopupDlg& popup, VerifyDlg& dialog) {
  core.mode = mode;
  core.popup = &popup;
  dialog.m_bPopup = true;
  dialog.m_pCore = &core;
  popup.m_nMode = mode;
  popup.m_pVerifyDlg = &dialog;
  popup.m_pCore = &core;
}

}  // namespace fp::dialogs::testing
