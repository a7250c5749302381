// The rendered pictures as Windows sees them: every bitmap loads at the size its control
// expects, every mask gives a button a shape, and the press prompt plays in our animated
// picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>

#include "artwork_ids.h"
#include "platform/ui/animated_picture.h"
#include "platform/ui/gdi_owners.h"
#include "platform/ui/skin_button.h"

namespace {

struct Picture {
  int id;
  int width;
  int height;
  const wchar_t* type;
  bool mask;
};

constexpr Picture kPictures[] = {
#include "artwork_table.inc"
};

TEST(Artwork, EveryBitmapLoadsAtItsSize) {
  const HINSTANCE self = ::GetModuleHandleW(nullptr);
  int bitmaps = 0;
  for (const Picture& p : kPictures) {
    if (std::wstring_view(p.type) != L"BITMAP") continue;
    ++bitmaps;
    fp::ui::UniqueBitmap bitmap(static_cast<HBITMAP>(
        ::LoadImageW(self, MAKEINTRESOURCEW(p.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    ASSERT_TRUE(bitmap) << p.id;
    BITMAP info{};
    ASSERT_NE(::GetObjectW(bitmap.get(), sizeof info, &info), 0) << p.id;
    EXPECT_EQ(info.bmWidth, p.width) << p.id;
    EXPECT_EQ(info.bmHeight, p.height) << p.id;
    EXPECT_EQ(info.bmBitsPixel, 24) << p.id;
    if (p.mask) {
      fp::ui::UniqueRegion region(fp::ui::RegionFromMask(bitmap.get()));
      ASSERT_TRUE(region) << p.id;
      RECT box{};
      EXPECT_NE(::GetRgnBox(region.get(), &box), NULLREGION) << p.id;
    }
  }
  EXPECT_GT(bitmaps, 100);
}

TEST(Artwork, PressPromptPlays) {
  fp::ui::AnimatedPicture picture;
  ASSERT_TRUE(picture.Load(::GetModuleHandleW(nullptr), IDR_PRESS_ANIMATION));
  EXPECT_GT(picture.FrameCount(), 10u);
}

}  // namespace
