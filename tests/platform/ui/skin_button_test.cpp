#include "platform/ui/skin_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/ui/ui_test_ids.h"
#include "tests/testing/message_pump.h"

namespace fp::ui {
namespace {

// A 24-bit bitmap of one colour, with a white right half when `halfWhite` is set.
HBITMAP SolidBitmap(int width, int height, COLORREF colour, bool halfWhite = false) {
  ScreenDc screen;
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen.get(), width, height);
  UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
  SelectedObject selected(dc.get(), bitmap);
  UniqueBrush brush(::CreateSolidBrush(colour));
  RECT all{0, 0, width, height};
  ::FillRect(dc.get(), &all, brush.get());
  if (halfWhite) {
    RECT right{width / 2, 0, width, height};
    ::FillRect(dc.get(), &right, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
  return bitmap;
}

class Frame : public Dialog {
 public:
  Frame() : Dialog(::GetModuleHandleW(nullptr), IDD_TEST_FRAME) {}
  int clicks = 0;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
    if (message != WM_COMMAND || LOWORD(wParam) != IDC_TEST_BUTTON) return false;
    ++clicks;
    return true;
  }
};

class SkinButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr));
    ASSERT_TRUE(button.Attach(frame.Item(IDC_TEST_BUTTON)));
    colours = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(90, 90, 90), RGB(200, 200, 0)};
    std::array<HBITMAP, SkinButton::kStateCount> skin{};
    for (int i = 0; i < SkinButton::kMask; ++i) skin[i] = SolidBitmap(40, 20, colours[i]);
    skin[SkinButton::kMask] = SolidBitmap(40, 20, RGB(0, 0, 0), /*halfWhite=*/true);
    button.SetSkin(skin);
  }

  COLORREF DrawnColour(UINT itemState) {
    ScreenDc screen;
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    UniqueBitmap target(::CreateCompatibleBitmap(screen.get(), 40, 20));
    SelectedObject selected(dc.get(), target.get());
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button.hwnd();
    item.hDC = dc.get();
    item.rcItem = RECT{0, 0, 40, 20};
    item.itemState = itemState;
    button.DrawItem(item);
    return ::GetPixel(dc.get(), 5, 5);
  }

  Frame frame;
  SkinButton button;
  std::vector<COLORREF> colours;
};

TEST_F(SkinButtonTest, TakesTheSizeOfItsNormalBitmapAndTheShapeOfItsMask) {
  RECT window{};
  ::GetWindowRect(button.hwnd(), &window);
  EXPECT_EQ(window.right - window.left, 40);
  EXPECT_EQ(window.bottom - window.top, 20);
  UniqueRegion region(::CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(::GetWindowRgn(button.hwnd(), region.get()), ERROR);
  EXPECT_TRUE(::PtInRegion(region.get(), 5, 10));
  EXPECT_TRUE(::PtInRegion(region.get(), 19, 19));
  EXPECT_FALSE(::PtInRegion(region.get(), 20, 0));
  EXPECT_FALSE(::PtInRegion(region.get(), 35, 10));
}

TEST_F(SkinButtonTest, DrawsTheBitmapOfItsState) {
  EXPECT_EQ(DrawnColour(0), colours[SkinButton::kNormal]);
  EXPECT_EQ(DrawnColour(ODS_SELECTED | ODS_FOCUS), colours[SkinButton::kDown]);
  EXPECT_EQ(DrawnColour(ODS_DISABLED | ODS_SELECTED), colours[SkinButton::kDisabled]);
  EXPECT_EQ(DrawnColour(ODS_FOCUS), colours[SkinButton::kFocus]);
  ::SendMessageW(button.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(DrawnColour(ODS_FOCUS), colours[SkinButton::kOver]);
  ::SendMessageW(button.hwnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(DrawnColour(0), colours[SkinButton::kNormal]);
}

TEST_F(SkinButtonTest, StillTellsItsDialogOfAClick) {
  ::SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(fp::testing::PumpUntil([this] { return frame.clicks == 1; }));
}

TEST(SkinButton, ReplacingTheSkinFreesTheOldBitmaps) {
  Frame frame;
  ASSERT_TRUE(frame.Create(nullptr));
  SkinButton button;
  ASSERT_TRUE(button.Attach(frame.Item(IDC_TEST_BUTTON)));
  const HBITMAP picture = SolidBitmap(10, 10, RGB(1, 2, 3));
  const HBITMAP mask = SolidBitmap(10, 10, RGB(0, 0, 0));
  button.SetSkin({picture, picture, picture, picture, picture, mask});
  button.SetSkin({SolidBitmap(10, 10, 0), nullptr, nullptr, nullptr, nullptr, nullptr});
  // The first skin held the picture in five slots and the mask; both are gone now.
  BITMAP info{};
  EXPECT_EQ(::GetObjectW(picture, sizeof info, &info), 0);
  EXPECT_EQ(::GetObjectW(mask, sizeof info, &info), 0);
}

}  // namespace
}  // namespace fp::ui
