#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/platform/ui/ui_test_ids.h"

namespace fp::ui {
namespace {

constexpr UINT kEndWith = WM_APP + 1;  // wParam: the modal result
constexpr UINT kQuitNow = WM_APP + 2;

// A frame that posts itself messages once it is up, ends on Cancel or on request, and keeps
// Escape from the dialog manager (ending with 7 instead).
class Frame : public Dialog {
 public:
  Frame() : Dialog(::GetModuleHandleW(nullptr), IDD_TEST_FRAME) {}
  std::vector<std::pair<UINT, WPARAM>> posted_at_init;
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
