#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numeric>

#include "algorithm/extraction/dilate_foreground_mask.h"
#include "algorithm/extraction/directional_level.h"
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

}  // namespace
}  // namespace fp
