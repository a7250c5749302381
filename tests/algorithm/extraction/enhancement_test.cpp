#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "algorithm/extraction/binarize.h"
#include "algorithm/extraction/fill_mask_holes.h"
#include "algorithm/extraction/image_quality.h"
#include "algorithm/extraction/majority_smooth.h"
#include "algorithm/extraction/mean_filter.h"
#include "algorithm/extraction/normalize_contrast.h"
#include "algorithm/extraction/resample.h"
#include "algorithm/extraction/window_sums.h"

namespace fp {
namespace {

Image FromRows(const std::vector<std::vector<int>>& rows) {
  Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.at(x, y) = static_cast<std::uint8_t>(rows[y][x]);
    }
  }
  return image;
}

Image Filled(int width, int height, std::uint8_t value) {
  Image image(width, height);
  for (auto& pixel : image.pixels()) {
    pixel = value;
  }
  return image;
}

// A deterministic texture whose window means differ from window to window.
Image Texture(int width, int height) {
  Image image(width, height);
  std::uint32_t state = 12345;
  for (auto& pixel : image.pixels()) {
    state = state * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>(state >> 24);
  }
  return image;
}

TEST(Reciprocal, DividesLikeTheDivisionUpToTwoToThe31) {
  constexpr std::uint32_t kLargest = (std::uint32_t{1} << 31) - 1;
  int wrong = 0;
  for (std::uint32_t divisor = 1; divisor <= 70000; ++divisor) {
    const Reciprocal reciprocal(divisor);
    const std::uint32_t top = kLargest / divisor * divisor;
    for (const std::uint32_t n : {0u, 1u, divisor - 1, divisor, divisor + 1, 255 * divisor - 1,
                                  255 * divisor, top - 1, top, kLargest}) {
      if (reciprocal.Divide(n) != n / divisor) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The row means, the 3 x 3 mean and the local-mean binarisation against the plain truncated
// mean of each pixel's window, for windows from a single pixel to past the whole image.
TEST(WindowMeans, AgreeWithThePlainMeanOfEveryWindow) {
  const Image texture = Texture(37, 23);
  const WindowSums sums(texture);
  const Image mean3x3 = MeanFilter3x3(texture);
  for (const int halfSize : {0, 1, 2, 5, 16, 40, 1 << 30}) {
    const WindowMeans means(sums, texture.width(), texture.height(), halfSize);
    const Image binary = BinarizeLocalMean(texture, halfSize);
    std::vector<int> row(static_cast<std::size_t>(texture.width()));
    for (int y = 0; y < texture.height(); ++y) {
      means.Row(y, row.data());
      for (int x = 0; x < texture.width(); ++x) {
        const int mean = sums.Mean(x, y, halfSize);
        ASSERT_EQ(row[x], mean) << halfSize << " at " << x << ", " << y;
        ASSERT_EQ(binary.at(x, y), texture.at(x, y) >= mean ? 255 : 0) << halfSize;
        if (halfSize == 1) {
          ASSERT_EQ(mean3x3.at(x, y), mean) << x << ", " << y;
        }
      }
    }
  }
}

TEST(WindowMeans, UniformImagePassesThroughEveryFilter) {
  const Image uniform = Filled(9, 7, 77);
  EXPECT_EQ(MeanFilter3x3(uniform), uniform);
  EXPECT_EQ(BoxMeanFilter(uniform, 3), uniform);
  EXPECT_EQ(NormalizeContrast(uniform, BoxMeanFilter(uniform, 4), 128), uniform);
}

TEST(WindowMeans, WindowsAreClippedAtTheEdges) {
  const Image image = FromRows({{0, 9, 30}, {3, 12, 60}, {90, 20, 255}});
  const Image mean = MeanFilter3x3(image);
  EXPECT_EQ(mean.at(0, 0), (0 + 9 + 3 + 12) / 4);
  EXPECT_EQ(mean.at(1, 0), (0 + 9 + 30 + 3 + 12 + 60) / 6);
  EXPECT_EQ(mean.at(1, 1), (0 + 9 + 30 + 3 + 12 + 60 + 90 + 20 + 255) / 9);
  // A window larger than the image averages the whole image everywhere.
  EXPECT_EQ(BoxMeanFilter(image, 1 << 30), Filled(3, 3, 479 / 9));
}

TEST(NormalizeContrast, StretchesBetweenMeanMinusAndPlusDeviation) {
  const Image source = FromRows({{0, 100, 40, 14, 86}});
  const Image mean = Filled(5, 1, 50);
  const Image out = NormalizeContrast(source, mean, 10);
  // Deviations 50, 50, 10, 36, 36 from the mean 50 average to 36: lo 14, hi 86.
  EXPECT_EQ(out, FromRows({{0, 255, (40 - 14) * 255 / 72, 0, 255}}));
}

TEST(Binarize, PixelEqualToItsMeanIsWhite) {
  const Image grey = FromRows({{10, 20, 30}});
  EXPECT_EQ(BinarizeLocalMean(grey, 1), FromRows({{0, 255, 255}}));
  // Two-window: means over w=0 and w=5 are (v, 20): thresholds 15, 20, 25.
  EXPECT_EQ(BinarizeTwoWindow(grey, 0, 5), FromRows({{0, 255, 255}}));
}

TEST(Binarize, QualityBandsPickTheWindow) {
  const Image grey = Texture(40, 30);
  const std::uint8_t band1 = 130;
  const std::uint8_t band2 = 115;
  const int a = 1, mean = 3, b = 6;
  ASSERT_NE(BinarizeLocalMean(grey, a), BinarizeLocalMean(grey, mean));
  ASSERT_NE(BinarizeLocalMean(grey, mean), BinarizeLocalMean(grey, b));
  ASSERT_NE(BinarizeLocalMean(grey, a), BinarizeLocalMean(grey, b));
  struct Case {
    int quality;
    std::uint8_t band1, band2;
    int window;
  };
  for (const Case& c :
       {Case{255, band1, band2, a}, Case{130, band1, band2, a}, Case{129, band1, band2, mean},
        Case{115, band1, band2, mean}, Case{114, band1, band2, b}, Case{0, band1, band2, b},
        // Bands crossed: a value both at least band1 and below band2.
        Case{120, 100, 140, b}}) {
    SCOPED_TRACE(c.quality);
    const Image quality = Filled(grey.width(), grey.height(), c.quality);
    EXPECT_EQ(BinarizeByQualityBands(quality, grey, c.band1, c.band2, a, mean, b),
              BinarizeLocalMean(grey, c.window));
  }
}

TEST(BinarizeQualityMap, WeighsTheEdgeShareOfTheFingerArea) {
  // Columns alternate ridge and valley, so every interior pixel is on an edge.
  Image binary(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      binary.at(x, y) = (x / 2) % 2 == 0 ? 0 : 255;
    }
  }
  Image mask(8, 8);
  mask.at(3, 3) = 30;  // a diagonal ridge weighs 78
  mask.at(4, 4) = 0;
  const Image quality = BuildBinarizeQualityMap(binary, mask, 20);
  EXPECT_EQ(quality.at(4, 4), 255);
  EXPECT_EQ(quality.at(3, 3), 78 * 255 / 100);

  const Image background = Filled(8, 8, 0x80);
  EXPECT_EQ(BuildBinarizeQualityMap(binary, background, 20), Filled(8, 8, 0));
}

TEST(MajoritySmooth, FiveOfNineWhiteMakeWhiteAndTheFrameIsWhite) {
  const Image four = FromRows({{255, 255, 0}, {0, 255, 0}, {0, 0, 255}});
  const Image five = FromRows({{255, 255, 0}, {0, 255, 255}, {0, 0, 255}});
  EXPECT_EQ(MajoritySmooth(four).at(1, 1), 0);
  EXPECT_EQ(MajoritySmooth(five).at(1, 1), 255);
  EXPECT_EQ(MajoritySmooth(Filled(5, 4, 0)), FromRows({{255, 255, 255, 255, 255},
                                                       {255, 0, 0, 0, 255},
                                                       {255, 0, 0, 0, 255},
                                                       {255, 255, 255, 255, 255}}));
}

TEST(ImageQuality, ShareOfFingerAreaOnRidgeEdges) {
  Image binary = Filled(6, 6, 255);
  binary.at(1, 1) = 0;  // makes (1..2, 1..2) edge pixels: 4 of the 16 interior pixels
  const Image finger(6, 6);
  EXPECT_EQ(ComputeImageQuality(binary, finger), 4 * 255 / 16);
  EXPECT_EQ(ComputeImageQuality(Filled(6, 6, 0), finger), 0);
  EXPECT_EQ(ComputeImageQuality(binary, Filled(6, 6, 0x80)), 0);
}

TEST(FillMaskHoles, OnlyBackgroundReachingTheBorderStays) {
  constexpr int B = 0x80;
  const Image mask = FromRows({
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, B, 0},  // enclosed
      {0, 0, B, 0, 0, 0, 0},  // meets the region below only at a corner: enclosed
      {B, B, 0, 0, 0, 0, 0},  // touches the first column
      {0, 0, 0, 0, 0, 0, B},
      {0, 0, 0, 0, 0, B, B},  // joined to the last column
      {0, 0, 0, 0, 0, 0, 0},
  });
  constexpr int W = 255;
  EXPECT_EQ(FillMaskHoles(mask), FromRows({
                                     {0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0},
                                     {W, W, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, W},
                                     {0, 0, 0, 0, 0, W, W},
                                     {0, 0, 0, 0, 0, 0, 0},
                                 }));
}

TEST(Resample, NearestNeighbourBothWays) {
  const std::vector<std::uint8_t> sensor = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2
  const Image half = ResampleToRows(4, 2, sensor, 2, 1);
  EXPECT_EQ(half, FromRows({{1, 3}}));
  std::vector<std::uint8_t> back(8);
  ResampleFromRows(half, 4, 2, back);
  EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 1, 3, 3, 1, 1, 3, 3}));
}

}  // namespace
}  // namespace fp
