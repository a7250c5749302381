#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/call_out_scope.h"
#include "tests/platform/ui/ui_test_ids.h"

namespace fp::ui {
namespace {

constexpr UINT kEndWith = WM_APP + 1;  // wParam: the modal result
constexpr UINT kQuitNow = WM_APP + 2;
constexpr UINT kRunThenEnd = WM_APP + 3;  // runs `during`, then ends with 0

// A frame that posts itself messages once it is up, ends on Cancel or on request, and keeps
// Escape from the dialog manager (ending with 7 instead).
class Frame : public Dialog {
 public:
  Frame() : Dialog(::GetModuleHandleW(nullptr), IDD_TEST_FRAME) {}
  std::vector<std::pair<UINT, WPARAM>> posted_at_init;
  std::function<void()> during;
  bool initialised = false;

 protected:
  BOOL OnInitDialog() override {
    initialised = true;
    for (const auto& [message, wParam] : posted_at_init) ::PostMessageW(hwnd(), message, wParam, 0);
    return TRUE;
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) EndModal(IDCANCEL);
        return true;
      case kEndWith:
        EndModal(static_cast<INT_PTR>(wParam));
        return true;
      case kQuitNow:
        ::PostQuitMessage(9);
        return true;
      case kRunThenEnd:
        if (during) during();
        EndModal(0);
        return true;
      default:
        return false;
    }
  }
  bool PreTranslateMessage(MSG& message) override {
    if (!IsKeyDown(message, VK_ESCAPE)) return false;
    ::PostMessageW(hwnd(), kEndWith, 7, 0);
    return true;
  }
};

TEST(Dialog, ModalRunEndsWithTheGivenResultAndDestroysItsWindow) {
  Frame frame;
  frame.posted_at_init = {{kEndWith, 42}};
  EXPECT_EQ(frame.RunModal(nullptr), 42);
  EXPECT_TRUE(frame.initialised);
  EXPECT_FALSE(frame.HasWindow());
  EXPECT_FALSE(frame.IsRunningModal());
}

TEST(Dialog, PreTranslateMessageSeesKeysBeforeTheDialogManager) {
  Frame frame;
  frame.posted_at_init = {{WM_KEYDOWN, VK_ESCAPE}};
  EXPECT_EQ(frame.RunModal(nullptr), 7);  // IDCANCEL (2) had the dialog manager seen it

  Frame modeless;
  ASSERT_TRUE(modeless.Create(nullptr));
  MSG letter{modeless.Item(IDOK), WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(PreTranslateDialogMessage(letter));
  MSG escape{modeless.Item(IDOK), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(PreTranslateDialogMessage(escape));  // found through the control's parent
}

// A modal frame disables the top-level window that holds its owner, as a modal dialog does: for
// an owner that is a child window (a control in a browser's page) that is the browser's window,
// which would otherwise stay usable behind the frame. The desktop is never disabled.
TEST(Dialog, AModalRunDisablesTheTopLevelWindowOfItsOwnerAndNeverTheDesktop) {
  const HWND top = ::CreateWindowExW(0, L"STATIC", L"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     300, 200, nullptr, nullptr, nullptr, nullptr);
  const HWND child = ::CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 100,
                                       100, top, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  const HWND desktop = ::GetDesktopWindow();
  const struct {
    const char* name;
    HWND owner;
    bool topDisabled;
  } cases[] = {{"child", child, true}, {"top level", top, true}, {"desktop", desktop, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame;
    frame.posted_at_init = {{kRunThenEnd, 0}};
    bool topEnabled = true, childEnabled = false, desktopEnabled = false;
    frame.during = [&] {
      topEnabled = ::IsWindowEnabled(top) != FALSE;
      childEnabled = ::IsWindowEnabled(child) != FALSE;
      desktopEnabled = ::IsWindowEnabled(desktop) != FALSE;
    };
    EXPECT_EQ(frame.RunModal(c.owner), 0);
    EXPECT_EQ(topEnabled, !c.topDisabled);
    EXPECT_TRUE(childEnabled);
    EXPECT_TRUE(desktopEnabled);
    EXPECT_TRUE(::IsWindowEnabled(top));
  }
  ::DestroyWindow(top);
}

// What a handler retires while the modal loop turns is deleted when the run returns, not under
// the frame that still uses it.
TEST(Dialog, AModalRunAndItsHandlersAreOneCallOutScope) {
  Frame frame;
  frame.posted_at_init = {{kRunThenEnd, 0}};
  int deleted = 0;
  bool insideHandler = false;
  frame.during = [&] {
    insideHandler = InsideCallOut();
    DeleteAfterCallOuts(std::function<void()>([&] { ++deleted; }));
  };
  EXPECT_FALSE(InsideCallOut());
  EXPECT_EQ(frame.RunModal(nullptr), 0);
  EXPECT_TRUE(insideHandler);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(DeletionsAfterCallOuts(), 0u);
}

TEST(Dialog, QuitDuringAModalRunIsLeftForTheHostsLoop) {
  Frame frame;
  frame.posted_at_init = {{kQuitNow, 0}};
  frame.RunModal(nullptr);
  MSG message{};
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 9u);
}

TEST(Dialog, CreateFailsForAMissingTemplateOrASecondWindow) {
  class Missing : public Dialog {
   public:
    Missing() : Dialog(::GetModuleHandleW(nullptr), 999) {}
  } missing;
  EXPECT_FALSE(missing.Create(nullptr));
  EXPECT_EQ(missing.RunModal(nullptr), -1);

  Frame frame;
  ASSERT_TRUE(frame.Create(nullptr));
  EXPECT_FALSE(frame.Create(nullptr));
  EXPECT_EQ(frame.RunModal(nullptr), -1);
}

TEST(Dialog, DeletingTheObjectDestroysItsWindowWithoutCallingBack) {
  HWND window = nullptr;
  {
    Frame frame;
    ASSERT_TRUE(frame.Create(nullptr));
    window = frame.hwnd();
  }
  EXPECT_FALSE(::IsWindow(window));
}

}  // namespace
}  // namespace fp::ui
