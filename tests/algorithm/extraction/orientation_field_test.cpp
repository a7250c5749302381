#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <vector>

#include "algorithm/extraction/block_orientation.h"
#include "algorithm/extraction/orientation_estimate.h"
#include "algorithm/extraction/pixel_orientation.h"
#include "algorithm/extraction/singular_candidates.h"
#include "algorithm/extraction/singular_points.h"
#include "algorithm/extraction/skeleton.h"
#include "algorithm/matching/geometry.h"
#include "tests/algorithm/extraction/skeleton_picture.h"

namespace fp {
namespace {

Image Drawn(int width, int height, const std::function<int(int, int)>& value) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.at(x, y) = static_cast<std::uint8_t>(value(x, y));
  return image;
}

// Grey stripes of period 8 whose grey value depends on the given coordinate only.
int Stripe(int along) { return (along % 8 + 8) % 8 < 4 ? 40 : 200; }

TEST(OrientationEstimate, FourDirectionCases) {
  // Horizontal ridges: no change along rows. Base 105 with the full offset of +15 wraps to 0.
  EXPECT_EQ(EstimateOrientation(0, 100, 71, 71, kNoFlatLimit).orientation, 0);
  EXPECT_EQ(EstimateOrientation(0, 100, 71, 71, kNoFlatLimit).clarity, 0);
  // Vertical ridges.
  EXPECT_EQ(EstimateOrientation(100, 0, 50, 50, kNoFlatLimit).orientation, 60);
  // All four sums equal: undefined and unclear.
  const OrientationEstimate flat = EstimateOrientation(30, 30, 30, 30, kNoFlatLimit);
  EXPECT_EQ(flat.orientation, kUndefinedOrientation);
  EXPECT_EQ(flat.clarity, kUnclear);
  // At the flat limit the clarity is unclear while the orientation stays.
  const OrientationEstimate limited = EstimateOrientation(100, 0, 50, 50, 100);
  EXPECT_EQ(limited.orientation, 60);
  EXPECT_EQ(limited.clarity, kUnclear);
  EXPECT_EQ(EstimateOrientation(100, 0, 50, 50, 99).clarity, 0);

  // Base 15 (h + p smallest): offset (3 x 100 + 50 - 3 x 90 - 40) x 15 / -120 = -5, and
  // clarity (40 - 20) x 255 / (100 + 20); with q = 91 the offset -4.66 truncates toward zero.
  EXPECT_EQ(EstimateOrientation(40, 100, 50, 90, kNoFlatLimit).orientation, 10);
  EXPECT_EQ(EstimateOrientation(40, 100, 50, 90, kNoFlatLimit).clarity, 42);
  EXPECT_EQ(EstimateOrientation(40, 100, 50, 91, kNoFlatLimit).orientation, 11);
  EXPECT_EQ(EstimateOrientation(40, 100, 50, 91, kNoFlatLimit).clarity, 18 * 255 / 122);
}

TEST(PixelOrientation, StripesGiveTheirOrientation) {
  struct Case {
    std::function<int(int, int)> grey;
    int orientation;
  };
  const std::vector<Case> cases = {
      {[](int, int y) { return Stripe(y); }, 0},         // ridges along +x
      {[](int x, int) { return Stripe(x); }, 60},        // along +y
      {[](int x, int y) { return Stripe(x - y); }, 30},  // along (1, 1)
      {[](int x, int y) { return Stripe(x + y); }, 90},  // along (1, -1)
  };
  for (const Case& c : cases) {
    const PixelOrientationField field = ComputePixelOrientation(Drawn(48, 48, c.grey), 6, 19);
    for (int y = 8; y < 40; y += 5) {
      for (int x = 8; x < 40; x += 5) {
        EXPECT_EQ(field.orientation.at(x, y), c.orientation) << x << "," << y;
        EXPECT_LT(field.clarity.at(x, y), 64) << x << "," << y;
      }
    }
    // Squared differences weigh the diagonals a little differently.
    EXPECT_NEAR(ComputePixelOrientationOnly(Drawn(48, 48, c.grey), 6, true).at(24, 24),
                c.orientation, 1);
  }
  const PixelOrientationField uniform = ComputePixelOrientation(test::Blank(20, 20, 90), 3, 19);
  EXPECT_TRUE(std::all_of(uniform.orientation.pixels().begin(), uniform.orientation.pixels().end(),
                          [](std::uint8_t v) { return v == kUndefinedOrientation; }));
  EXPECT_TRUE(std::all_of(uniform.clarity.pixels().begin(), uniform.clarity.pixels().end(),
                          [](std::uint8_t v) { return v == kUnclear; }));
}

// The field from running sums against each window summed afresh, for windows from a single
// pixel to wider than the image, with column sums in 16 bits and beyond, for both kinds of
// difference.
TEST(PixelOrientation, AgreesWithTheSumsOfEveryWindow) {
  const auto cells = [](const Image& grey, int x, int y, bool squared) {
    std::array<std::int64_t, 4> cell{};
    const int deltas[4][2] = {{1, 0}, {1, 1}, {0, 1}, {1, -1}};  // h, down-right, v, up-right
    for (int k = 0; k < 4; ++k) {
      for (const int side : {1, -1}) {
        const int d = grey.at(x, y) - grey.at(x + side * deltas[k][0], y + side * deltas[k][1]);
        cell[k] += squared ? d * d : std::abs(d);
      }
    }
    return cell;
  };
  std::uint32_t state = 5;
  Image grey(70, 17);
  for (auto& pixel : grey.pixels()) {
    state = state * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>(128 + static_cast<int>(state >> 27) * 4 - 60);
  }
  for (const bool squared : {false, true}) {
    for (const int w : {0, 1, 2, 5, 11, 63, 64, 100}) {
      const DifferenceKind kind = squared ? DifferenceKind::kSquared : DifferenceKind::kAbsolute;
      const std::int64_t flatLimit = squared ? kNoFlatLimit : PixelFlatLimit(w, 3);
      const PixelOrientationField field = EstimatePixelOrientations(grey, w, kind, flatLimit);
      const Image orientationOnly = EstimatePixelOrientationsOnly(grey, w, kind);
      for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
          std::array<std::int64_t, 4> sum{};
          for (int j = std::max(y - w, 1); j <= std::min(y + w, grey.height() - 2); ++j) {
            for (int i = std::max(x - w, 1); i <= std::min(x + w, grey.width() - 2); ++i) {
              const auto cell = cells(grey, i, j, squared);
              for (int k = 0; k < 4; ++k) sum[k] += cell[k];
            }
          }
          const auto scaled = [&](std::int64_t s) { return squared ? s / 2 : s * 71 / 100; };
          const OrientationEstimate expected =
              EstimateOrientation(sum[0], sum[2], scaled(sum[1]), scaled(sum[3]), flatLimit);
          ASSERT_EQ(field.orientation.at(x, y), expected.orientation)
              << squared << " w " << w << " at " << x << "," << y;
          ASSERT_EQ(field.clarity.at(x, y), expected.clarity);
          ASSERT_EQ(orientationOnly.at(x, y), expected.orientation);
        }
      }
    }
  }
}

TEST(PixelOrientation, FlatLimitCountsTheWholeWindow) {
  // Vertical stripes of period 2 and contrast 10: an interior 3 x 3 window has a largest sum of
  // 9 x 20 = 180; the corner window holds one interior pixel (sum 20). The limit is 18 x min.
  const Image stripes = Drawn(12, 12, [](int x, int) { return x % 2 == 0 ? 100 : 110; });
  const Image clear = ComputeClarityMap(stripes, 1, 5);
  EXPECT_EQ(clear.at(5, 5), 0);
  EXPECT_EQ(clear.at(0, 0), kUnclear);
  EXPECT_EQ(ComputeClarityMap(stripes, 1, 10).at(5, 5), kUnclear);
  // A huge window neither overflows nor reads outside the image: everything is flat.
  EXPECT_EQ(ComputeClarityMap(stripes, 1 << 30, 1).at(5, 5), kUnclear);
}

TEST(BlockOrientation, StripesAndFlatBlocks) {
  const BlockOrientation stripes =
      ComputeBlockOrientation(Drawn(80, 64, [](int x, int) { return Stripe(x); }), 17);
  ASSERT_EQ(stripes.orientation.width(), 5);
  ASSERT_EQ(stripes.orientation.height(), 4);
  for (const std::uint8_t value : stripes.orientation.pixels()) EXPECT_EQ(value, 60);
  const BlockOrientation flat = ComputeBlockOrientation(test::Blank(40, 40, 7), 17);
  ASSERT_EQ(flat.orientation.width(), 2);
  for (const std::uint8_t value : flat.orientation.pixels()) EXPECT_EQ(value, 127);
  for (const std::uint8_t value : flat.clarity.pixels()) EXPECT_EQ(value, kUnclear);
}

TEST(BlockMask, NeedsFiveClearBlocksAround) {
  for (const int clearBlocks : {4, 5}) {
    Image orientation = test::Blank(3, 3, 10);
    Image clarity = test::Blank(3, 3, 250);
    for (int i = 0; i < clearBlocks; ++i) clarity.pixels()[i * 2 % 9] = 100;
    const Image masked = BuildBlockMask(orientation, clarity, 207);
    EXPECT_EQ(masked.at(1, 1), clearBlocks == 4 ? kUnusableBlock : 10) << clearBlocks;
  }
}

TEST(PoincareIndex, CountsHalfTurnsOfTheFlow) {
  struct Case {
    std::vector<std::uint8_t> ring;
    int index;
  };
  const std::vector<Case> cases = {
      {{0, 15, 30, 45, 60, 75, 90, 105}, 1}, {{105, 90, 75, 60, 45, 30, 15, 0}, -1},
      {{0, 30, 60, 90, 0, 30, 60, 90}, 2},   {{10, 12, 10, 12, 10, 12, 10, 12}, 0},
      {{0, 60, 0, 60, 0, 60, 0, 60}, 0},  // a turn of exactly 60 is ambiguous
  };
  for (const Case& c : cases) EXPECT_EQ(PoincareIndex(c.ring), c.index);
}

// An orientation field turning about (cx, cy): half the polar angle for a core, minus half of it
// for a delta.
int FlowAround(int x, int y, int cx, int cy, int sign) {
  const int half = VectorDirection(x - cx, y - cy) / 2;
  return ((sign * half) % 120 + 120) % 120;
}

TEST(SingularPoints, CoreAndDeltaAreFoundNearTheirCentre) {
  for (const int sign : {1, -1}) {
    const int cx = 72;
    const int cy = 72;
    const Image blocks = Drawn(
        9, 9, [&](int bx, int by) { return FlowAround(16 * bx + 8, 16 * by + 8, cx, cy, sign); });
    const std::vector<SingularCandidate> candidates = FindSingularCandidates(blocks);
    ASSERT_FALSE(candidates.empty());
    for (const SingularCandidate& c : candidates) {
      EXPECT_EQ(c.type, sign);
      EXPECT_LE(std::abs(c.blockX - 4) + std::abs(c.blockY - 4), 2);
    }
    const Image mask =
        Drawn(144, 144, [&](int x, int y) { return FlowAround(x, y, cx, cy, sign); });
    const std::vector<SingularPoint> points = LocateSingularPoints(mask, candidates);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].type, sign);
    EXPECT_LE(std::abs(points[0].x - cx), 2);
    EXPECT_LE(std::abs(points[0].y - cy), 2);
    // Around a core the flow runs radially only toward +x.
    if (sign == 1) {
      EXPECT_LE(DirectionGap(points[0].direction, 0), 3);
    }
  }
  // An unusable block in the outer ring of the centre keeps it from being a candidate.
  Image blocks =
      Drawn(9, 9, [](int bx, int by) { return FlowAround(16 * bx + 8, 16 * by + 8, 72, 72, 1); });
  blocks.at(4, 2) = kUnusableBlock;
  for (const SingularCandidate& c : FindSingularCandidates(blocks))
    EXPECT_FALSE(c.blockX == 4 && c.blockY == 4);
}

TEST(SingularPoints, ClustersJoinCandidatesLessThanTwoBlocksApart) {
  struct Case {
    std::vector<SingularCandidate> candidates;
    std::vector<int> types;  // of the points found, in order
  };
  const std::vector<Case> cases = {
      {{{3, 3, -1, 1}, {4, 4, -1, 1}}, {1}},                 // diagonal neighbours
      {{{3, 3, -1, 1}, {5, 3, -1, 1}}, {1, 1}},              // two apart
      {{{3, 3, -1, 1}, {5, 3, -1, 1}, {4, 3, -1, 1}}, {1}},  // linked by a third
      {{{3, 3, -1, 1}, {4, 3, -1, -1}}, {}},                 // core with delta
      {{{3, 3, -1, 2}, {3, 4, -1, 2}}, {2}},                 // double cores
      {{{3, 3, -1, 1}, {4, 3, -1, -1}, {7, 7, -1, -1}}, {-1}},
  };
  const Image mask = test::Blank(160, 160, 0);
  for (const Case& c : cases) {
    const std::vector<SingularPoint> points = LocateSingularPoints(mask, c.candidates);
    std::vector<int> types;
    for (const SingularPoint& p : points) types.push_back(p.type);
    EXPECT_EQ(types, c.types);
  }
}

TEST(SingularPoints, PlacedAtTheGreatestOrientationSpread) {
  Image mask = test::Blank(160, 160, 0);
  mask.at(60, 70) = 60;  // every neighbour differs from it by 60, the most there is
  const std::vector<SingularPoint> points = LocateSingularPoints(mask, {{3, 4, -1, 1}});
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].x, 60);
  EXPECT_EQ(points[0].y, 70);
  EXPECT_EQ(OrientationVariance(mask, 60, 70), 24 * 60);
  mask.at(60, 70) = kUndefinedOrientation;
  EXPECT_EQ(OrientationVariance(mask, 60, 70), 0);
}

}  // namespace
}  // namespace fp
