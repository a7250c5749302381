/*
 * Checks the scaling of press images to the 100 by 115 thumbnail. Most tests build a grey image
 * from a formula, resample it and read single pixels back, so each expected value can be worked
 * out by hand. The last one goes through real bitmap handles instead.
 */
#include "capture_control/dialogs/stretch_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {
namespace {

// Builds a 24-bit image whose three colour bytes are equal in each pixel. Rows are padded to a
// multiple of 4 bytes: a width of 99 needs 297 bytes and gets 300.
StretchImageBuffer Grey(int width, int height, const std::function<int(int, int)>& value) {
  StretchImageBuffer image;
  image.width = width;
  image.height = height;
  image.stride = (width * 3 + 3) & ~3;
  image.bits.assign(static_cast<std::size_t>(image.stride) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        image.bits[static_cast<std::size_t>(y) * image.stride + 3 * x + c] =
            static_cast<std::uint8_t>(value(x, y));
      }
    }
  }
  return image;
}

// Reads the first colour byte only, which is enough because Grey writes the same value into all
// three.
int At(const StretchImageBuffer& image, int x, int y) {
  return image.bits[static_cast<std::size_t>(y) * image.stride + 3 * x];
}

TEST(Resample, KeepsAThumbnailSizedImageAsItIs) {
  // The source already has the thumbnail's size, so each pixel must come out unchanged; the varied
  // pattern would reveal a shift.
  const StretchImageBuffer source = Grey(100, 115, [](int x, int y) { return (x * 7 + y) % 256; });
  const StretchImageBuffer thumb = CStretchImage().Resample(source);
  EXPECT_EQ(thumb.bits, source.bits);
}

TEST(Resample, AveragesTwoByTwoBlocksRoundingHalfUp) {
  // Each 2 x 2 block holds 10, 11, 11, 11: the mean 10.75 rounds to 11; 0, 0, 0, 2 gives 0.5 -> 1.
  const StretchImageBuffer source = Grey(200, 230, [](int x, int y) {
    if (x < 2 && y < 2) return (x == 1 && y == 1) ? 2 : 0;
    return (x % 2 == 0 && y % 2 == 0) ? 10 : 11;
  });
  const StretchImageBuffer thumb = CStretchImage().Resample(source);
  EXPECT_EQ(At(thumb, 0, 0), 1);
  EXPECT_EQ(At(thumb, 1, 0), 11);
  EXPECT_EQ(At(thumb, 99, 114), 11);
}

TEST(Resample, SplitsASourcePixelBetweenTwoThumbnailPixels) {
  // 256 wide: thumbnail column 0 takes source columns 0 and 1 whole and 56 % of column 2.
  const StretchImageBuffer source = Grey(256, 288, [](int x, int) { return x == 2 ? 250 : 0; });
  const StretchImageBuffer thumb = CStretchImage().Resample(source);
  // A thumbnail row gathers 288 / 115 source rows: 0.56 * 250 * 288 / 115 * 11500 / (256 * 288)
  // = 54.7 -> 55; column 1 gets the other 44 %: 42.97 -> 43.
  EXPECT_EQ(At(thumb, 0, 50), 55);
  // Column 1 covers the source from 2.56 to 5.12 and so gets the rest of source column 2. Column 2
  // starts at 5.12 and gets nothing of it.
  EXPECT_EQ(At(thumb, 1, 50), 43);
  EXPECT_EQ(At(thumb, 2, 50), 0);
}

TEST(StretchToThumbnail, MakesANewBitmapOfThumbnailSize) {
  ui::ScreenDc screen;
  ui::UniqueBitmap source(::CreateCompatibleBitmap(screen.get(), 256, 288));
  // The returned handle belongs to the caller, so it gets an owner of its own beside the source.
  ui::UniqueBitmap thumb(CStretchImage().StretchToThumbnail(source.get()));
  const SIZE size = ui::BitmapSize(thumb.get());
  EXPECT_EQ(size.cx, 100);
  EXPECT_EQ(size.cy, 115);
  // The source bitmap keeps its size and stays valid after the call.
  EXPECT_EQ(ui::BitmapSize(source.get()).cx, 256);
}

}  // namespace
}  // namespace fp::dialogs
