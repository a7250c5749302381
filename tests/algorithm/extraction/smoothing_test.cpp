#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "algorithm/extraction/dilate_foreground_mask.h"
#include "algorithm/extraction/directional_filter.h"
#include "algorithm/extraction/directional_level.h"
#include "algorithm/extraction/foreground_mask.h"
#include "algorithm/extraction/iterate_oriented_smoothing.h"
#include "algorithm/extraction/oriented_kernels.h"
#include "algorithm/extraction/oriented_mean.h"
#include "algorithm/extraction/smooth_along_orientation.h"

namespace fp {
namespace {

constexpr int kSide = 2 * kKernelReach + 1;
using WeightGrid = std::array<std::array<int, kSide>, kSide>;

// The kernel's weights over its 13 x 13 reach, each tap placed at both of its positions.
WeightGrid Weights(int orientation) {
  const OrientedKernel& kernel = KernelFor(orientation);
  WeightGrid grid{};
  grid[kKernelReach][kKernelReach] = kernel.centre;
  for (int i = 0; i < kernel.tapCount; ++i) {
    const KernelTap& tap = kernel.taps[i];
    grid[kKernelReach + tap.dy][kKernelReach + tap.dx] += tap.weight;
    grid[kKernelReach - tap.dy][kKernelReach - tap.dx] += tap.weight;
  }
  return grid;
}

WeightGrid Transformed(const WeightGrid& grid,
                       const std::function<std::array<int, 2>(int, int)>& map) {
  WeightGrid out{};
  for (int dy = -kKernelReach; dy <= kKernelReach; ++dy) {
    for (int dx = -kKernelReach; dx <= kKernelReach; ++dx) {
      const auto [ty, tx] = map(dy, dx);
      out[kKernelReach + ty][kKernelReach + tx] = grid[kKernelReach + dy][kKernelReach + dx];
    }
  }
  return out;
}

TEST(OrientedKernels, TotalsAndSymmetriesHold) {
  for (int t = 0; t < kOrientationCount; ++t) {
    SCOPED_TRACE(t);
    const WeightGrid grid = Weights(t);
    int total = 0;
    for (const auto& row : grid) {
      total = std::accumulate(row.begin(), row.end(), total);
    }
    EXPECT_EQ(total, kKernelTotal);
    EXPECT_EQ(Weights((t + 60) % 120), Transformed(grid, [](int dy, int dx) {
                return std::array{dx, -dy};
              }));
    EXPECT_EQ(Weights((120 - t) % 120), Transformed(grid, [](int dy, int dx) {
                return std::array{-dy, dx};
              }));
    EXPECT_EQ(Weights((120 + 60 - t) % 120), Transformed(grid, [](int dy, int dx) {
                return std::array{dx, dy};
              }));
  }
}

Image Texture(int width, int height) {
  Image image(width, height);
  std::uint32_t state = 987;
  for (auto& pixel : image.pixels()) {
    state = state * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>(state >> 24);
  }
  return image;
}

TEST(OrientedMean, UniformImageStaysUniform) {
  Image uniform(20, 20);
  for (auto& pixel : uniform.pixels()) {
    pixel = 201;
  }
  for (int t = 0; t <= kUndefinedOrientation; ++t) {
    for (const auto& [x, y] : {std::array{0, 0}, std::array{3, 17}, std::array{10, 10}}) {
      ASSERT_EQ(OrientedMean(uniform, x, y, t), 201) << t << " at " << x << "," << y;
    }
  }
}

TEST(OrientedMean, AxisOrientationsAverageElevenPixelLines) {
  const Image image = Texture(20, 20);
  int row = 0;
  int column = 0;
  for (int d = -5; d <= 5; ++d) {
    row += image.at(9 + d, 8);
    column += image.at(9, 8 + d);
  }
  EXPECT_EQ(OrientedMean(image, 9, 8, 0), row / 11);
  EXPECT_EQ(OrientedMean(image, 9, 8, 60), column / 11);
  // At the edge only the positions inside the image count: the line is cut to six pixels.
  int edge = 0;
  for (int d = 0; d <= 5; ++d) {
    edge += image.at(d, 8);
  }
  EXPECT_EQ(OrientedMean(image, 0, 8, 0), edge / 6);
}

TEST(OrientedMean, UndefinedOrientationTakesTheClippedThreeByThreeMean) {
  const Image image = Texture(8, 8);
  const int corner = image.at(0, 0) + image.at(1, 0) + image.at(0, 1) + image.at(1, 1);
  EXPECT_EQ(OrientedMean(image, 0, 0, kUndefinedOrientation), corner / 4);
}

// The whole-image smoothing against the pixel-by-pixel mean, for every orientation (and an
// undefined one) at every pixel, on images wider and narrower than a kernel.
TEST(OrientedSmoothing, AgreesWithTheOrientedMeanAtEveryPixel) {
  for (const auto& [width, height] : {std::pair{40, 31}, std::pair{13, 13}, std::pair{5, 9},
                                      std::pair{1, 20}, std::pair{17, 2}}) {
    const Image image = Texture(width, height);
    for (int orientation = 0; orientation <= kOrientationCount; ++orientation) {
      Image mask(width, height);
      for (auto& byte : mask.pixels()) byte = static_cast<std::uint8_t>(0x80 | orientation);
      const Image smoothed = SmoothAlongOrientation(image, mask);
      const OrientedMeans means(image);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int expected = OrientedMean(image, x, y, orientation);
          ASSERT_EQ(smoothed.at(x, y), expected)
              << width << "x" << height << " t " << orientation << " at " << x << "," << y;
          ASSERT_EQ(means.At(x, y, orientation), expected);
        }
      }
    }
  }
}

TEST(OrientedSmoothing, FollowsTheMaskOrientationAndKeepsUniformImages) {
  const Image image = Texture(24, 24);
  Image mask(24, 24);
  mask.at(5, 7) = 0x80 | 60;  // the background bit does not take part
  const Image smoothed = SmoothAlongOrientation(image, mask);
  EXPECT_EQ(smoothed.at(5, 7), OrientedMean(image, 5, 7, 60));
  EXPECT_EQ(smoothed.at(12, 12), OrientedMean(image, 12, 12, 0));

  Image uniform(30, 30);
  for (auto& pixel : uniform.pixels()) {
    pixel = 90;
  }
  EXPECT_EQ(IterateOrientedSmoothing(uniform, 12, 2), uniform);
}

TEST(OrientedSmoothing, PassesAreCountedAndCapped) {
  const Image image = Texture(40, 40);
  const Image once = IterateOrientedSmoothing(image, 4, 1);
  EXPECT_NE(once, image);
  EXPECT_EQ(IterateOrientedSmoothing(once, 4, 1), IterateOrientedSmoothing(image, 4, 2));
  EXPECT_EQ(IterateOrientedSmoothing(image, 4, 1 << 30),
            IterateOrientedSmoothing(image, 4, kMaxOrientSmoothPasses));
}

TEST(DirectionalLevel, MapsClarityOntoBands) {
  struct Case {
    int clarity;
    int high, low, base, count;
    int level;
  };
  // Defaults high 30, low 20, base 0, count 4: L = 4 (c - 20), a step per 10 from 5 on.
  for (const Case& c :
       {Case{0, 30, 20, 0, 4, 0}, Case{20, 30, 20, 0, 4, 0}, Case{21, 30, 20, 0, 4, 0},
        Case{22, 30, 20, 0, 4, 1}, Case{24, 30, 20, 0, 4, 2}, Case{25, 30, 20, 0, 4, 2},
        Case{30, 30, 20, 0, 4, 4}, Case{255, 30, 20, 0, 4, 4}, Case{255, 30, 20, 2, 4, 6},
        // An empty or inverted range gives the base level.
        Case{255, 20, 20, 3, 4, 3}, Case{255, 10, 20, 3, 4, 3},
        // Levels live in three bits.
        Case{255, 30, 20, 0, 1 << 30, 7}, Case{0, 30, 20, 9, 4, 7}}) {
    SCOPED_TRACE(c.clarity);
    EXPECT_EQ(DirectionalLevel(c.clarity, static_cast<std::uint8_t>(c.high),
                               static_cast<std::uint8_t>(c.low), c.base, c.count),
              c.level);
  }
}

TEST(DilateForegroundMask, SinglePixelGrowsToElevenByElevenSquare) {
  Image mask(30, 20);
  for (auto& pixel : mask.pixels()) {
    pixel = 0x80 | 45;
  }
  mask.at(10, 10) = 45;
  mask.at(2, 1) = 45;
  const Image dilated = DilateForegroundMask(mask);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool near = (std::abs(x - 10) <= 5 && std::abs(y - 10) <= 5) ||
                        (std::abs(x - 2) <= 5 && std::abs(y - 1) <= 5);
      ASSERT_EQ(dilated.at(x, y), near ? 45 : 0x80 | 45) << x << "," << y;
    }
  }
}

Image Filled(int width, int height, std::uint8_t value) {
  Image image(width, height);
  for (auto& pixel : image.pixels()) {
    pixel = value;
  }
  return image;
}

TEST(ForegroundMask, NeedsMoreThanHalfOfTheFullWindowClear) {
  // All clear: the clipped 33 x 33 window must still hold more than 544 pixels.
  const Image clear = Filled(40, 40, 0);
  const Image mask = Filled(40, 40, 45);
  const ForegroundMask result = BuildForegroundMask(mask, clear, {}, 16, 196);
  EXPECT_EQ(result.mask.at(0, 0), 0x80 | 45);   // 17 x 17
  EXPECT_EQ(result.mask.at(15, 0), 0x80 | 45);  // 32 x 17 = 544
  EXPECT_EQ(result.mask.at(16, 0), 45);         // 33 x 17 = 561
  EXPECT_EQ(result.mask.at(20, 20), 45);
  EXPECT_EQ(result.meanClarity, 0);
}

TEST(ForegroundMask, WithoutClearAreaOnlySingularSurroundingsRemain) {
  const Image unclear = Filled(50, 50, 200);
  const std::vector<SingularPoint> points = {{25, 20, 0, 1}};
  const ForegroundMask result = BuildForegroundMask(Image(50, 50), unclear, points, 16, 196);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      const bool near = (x - 25) * (x - 25) + (y - 20) * (y - 20) < 256;
      ASSERT_EQ(result.mask.at(x, y), near ? 0 : 0x80) << x << "," << y;
    }
  }
  EXPECT_EQ(result.meanClarity, 200);
  EXPECT_EQ(BuildForegroundMask(Image(50, 50), unclear, {}, 16, 196).meanClarity, 255);
}

TEST(DirectionalFilter, SmoothsEachPixelAsOftenAsItsLevel) {
  const Image grey = Texture(30, 30);
  Image mask(30, 30);
  for (auto& pixel : mask.pixels()) {
    pixel = 20;
  }
  Image work = Filled(30, 30, 0xA8);  // upper bits of the quality map stay
  work.at(10, 12) |= 3;
  work.at(20, 5) |= 1;
  const Image filtered = DirectionalFilterApply(grey, mask, work);
  EXPECT_EQ(work, Filled(30, 30, 0xA8));

  Image expected = grey;
  for (int pass = 0; pass < 3; ++pass) {
    const Image source = expected;
    expected.at(10, 12) = OrientedMean(source, 10, 12, 20);
    if (pass == 0) {
      expected.at(20, 5) = OrientedMean(source, 20, 5, 20);
    }
  }
  EXPECT_EQ(filtered, expected);
}

TEST(DirectionalFilter, SparesBackgroundAndSingularSurroundings) {
  const Image grey = Texture(60, 60);
  Image mask(60, 60);
  for (int x = 0; x < 60; ++x) {
    mask.at(x, 50) = 0x80;  // a background row
  }
  const std::vector<SingularPoint> points = {{30, 20, 0, 1}};
  // With high = low every other pixel gets the base level, whatever its clarity.
  const DirectionalFilterSettings settings{4, 30, 30, 2, 4};
  const DirectionalFilterPlan plan =
      DirectionalFilter(grey, mask, Filled(60, 60, 0xFF), points, settings);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool spared = y == 50 || (x - 30) * (x - 30) + (y - 20) * (y - 20) < 256;
      ASSERT_EQ(plan.work.at(x, y), spared ? 0xF8 : 0xF8 | 2) << x << "," << y;
      ASSERT_EQ(plan.mask.at(x, y) & 0x80, mask.at(x, y) & 0x80);
    }
  }
}

}  // namespace
}  // namespace fp
