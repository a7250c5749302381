#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "algorithm/extraction/repair_bridge.h"
#include "algorithm/extraction/repair_clean.h"
#include "algorithm/extraction/skeleton.h"
#include "tests/algorithm/extraction/skeleton_picture.h"

namespace fp {
namespace {

using test::Picture;
using test::Text;

void Line(Image& image, int x1, int y1, int x2, int y2) {
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 0; i <= steps; ++i) {
    const int x = x1 + (steps == 0 ? 0 : (x2 - x1) * i / steps);
    const int y = y1 + (steps == 0 ? 0 : (y2 - y1) * i / steps);
    image.at(x, y) = kRidgePixel;
  }
}

TEST(RidgeLine, PathAndDrawing) {
  const Image empty = test::Blank(20, 20);
  EXPECT_FALSE(PathCrossesRidge(3, 3, 4, 4, empty));  // neighbours: nothing between
  EXPECT_TRUE(PathCrossesRidge(3, 3, 3, 3, empty));   // one point
  Image crossed = empty;
  Line(crossed, 8, 0, 8, 19);
  EXPECT_TRUE(PathCrossesRidge(3, 5, 15, 9, crossed));
  EXPECT_FALSE(PathCrossesRidge(3, 5, 7, 9, crossed));

  Image drawn = empty;
  DrawRidgeLine(2, 3, 10, 7, drawn);
  Image expected = empty;
  // Slope 4 x 100 / 8 = 50 moves the row on every second step.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {2, 3}, {3, 3}, {4, 4}, {5, 4}, {6, 5}, {7, 5}, {8, 6}, {9, 6}, {10, 7}}) {
    expected.at(x, y) = kRidgePixel;
  }
  EXPECT_EQ(Text(drawn), Text(expected));
}

TEST(GapBridging, JoinsFacingEndingsOnly) {
  struct Case {
    const char* name;
    int gap;        // offset of the second ridge's ending from the first's
    bool diagonal;  // ridges along (1, 1) instead of along x
    int firstLength;
    bool crossing;  // a third ridge runs through the gap
    bool joined;
  };
  const std::vector<Case> cases = {
      {"collinear", 9, false, 16, false, true},
      {"crossed gap", 9, false, 16, true, false},
      {"three-pixel ridge", 9, false, 3, false, false},
      {"diagonal at the search edge", 15, true, 12, false, true},
      {"diagonal beyond it", 16, true, 12, false, false},
  };
  for (const Case& c : cases) {
    Image skeleton = test::Blank(80, 80);
    const int ex = 30;
    const int ey = 30;
    const int dy = c.diagonal ? 1 : 0;
    Line(skeleton, ex - (c.firstLength - 1), ey - dy * (c.firstLength - 1), ex, ey);
    Line(skeleton, ex + c.gap, ey + dy * c.gap, ex + c.gap + 15, ey + dy * (c.gap + 15));
    if (c.crossing) Line(skeleton, ex + 4, ey - 12, ex + 4, ey + 12);
    const Image before = skeleton;
    const Image after = BridgeRidgeGaps(skeleton, test::Blank(80, 80, 0));
    if (!c.joined) {
      EXPECT_EQ(Text(after), Text(before)) << c.name;
      continue;
    }
    Image expected = before;
    Line(expected, ex, ey, ex + c.gap, ey + dy * c.gap);
    EXPECT_EQ(Text(after), Text(expected)) << c.name;
  }
}

// A stem ending at the left, a loop of two sides from X = (10, 15) to Y = (23, 15) of which the
// upper one is longer, and a ridge running on to the right.
const std::vector<std::string> kLoop = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "............#########...................",
    "...........#.........#..................", "...........#..........#.................",
    "...........#..........#.................", "...########............############.....",
    "...........############.................", "........................................",
    "........................................", "........................................",
};

std::vector<std::string> WithoutUpperSide() {
  std::vector<std::string> rows = kLoop;
  for (int y = 11; y <= 14; ++y)
    for (int x = 11; x <= 22; ++x) rows[y][x] = '.';
  return rows;
}

TEST(SkeletonCleaning, LoopLosesItsLongerSide) {
  Image skeleton = Picture(kLoop);
  ASSERT_EQ(CrossingNumber(skeleton, 10, 15), 3);
  CleanBifurcation(skeleton, 10, 15);
  EXPECT_EQ(Text(skeleton), WithoutUpperSide());
}

// The loop placed `margin` pixels inside a larger image.
Image Framed(const std::vector<std::string>& rows, int margin) {
  const Image inner = Picture(rows);
  Image framed = test::Blank(inner.width() + 2 * margin, inner.height() + 2 * margin);
  for (int y = 0; y < inner.height(); ++y)
    for (int x = 0; x < inner.width(); ++x) framed.at(x + margin, y + margin) = inner.at(x, y);
  return framed;
}

TEST(SkeletonCleaning, StaysTwentyOnePixelsInsideTheFingerArea) {
  const Image mask = test::Blank(90, 70, 0);
  EXPECT_EQ(Text(CleanSkeleton(Picture(kLoop), test::Blank(40, 20, 0))), kLoop);
  EXPECT_EQ(CleanSkeleton(Framed(kLoop, 25), mask), Framed(WithoutUpperSide(), 25));
  Image background = test::Blank(90, 70, 0);
  background.at(35, 40) = 0x80;  // the loop's first bifurcation
  background.at(48, 40) = 0x80;  // and its second
  EXPECT_EQ(CleanSkeleton(Framed(kLoop, 25), background), Framed(kLoop, 25));
}

// Junctions A = (20, 20), B = (28, 20) and C = (24, 27) joined by short sides, each with a long
// arm: A's to the left, B's to the right, C's downward.
Image TriangleArms() {
  Image image = test::Blank(60, 50);
  Line(image, 5, 20, 19, 20);
  Line(image, 29, 20, 44, 20);
  Line(image, 24, 28, 24, 42);
  return image;
}

void SetPixels(Image& image, const std::vector<std::pair<int, int>>& pixels) {
  for (const auto& [x, y] : pixels) image.at(x, y) = kRidgePixel;
}

TEST(SkeletonCleaning, SmallTriangleBecomesAStar) {
  Image skeleton = TriangleArms();
  SetPixels(skeleton, {{20, 20}, {28, 20}, {24, 27}});
  Line(skeleton, 21, 20, 27, 20);
  SetPixels(skeleton, {{20, 21}, {21, 22}, {22, 23}, {22, 24}, {23, 25}, {23, 26}});
  SetPixels(skeleton, {{28, 21}, {27, 22}, {26, 23}, {26, 24}, {25, 25}, {25, 26}});
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {28, 20}, {24, 27}})
    ASSERT_EQ(CrossingNumber(skeleton, x, y), 3) << x << "," << y;
  CleanBifurcation(skeleton, 20, 20);

  // Straight lines from the centroid (24, 22) to B, to C and to A.
  Image expected = TriangleArms();
  SetPixels(expected, {{24, 22}, {25, 21}, {26, 21}, {27, 20}, {28, 20}});
  Line(expected, 24, 22, 24, 27);
  SetPixels(expected, {{23, 21}, {22, 21}, {21, 20}, {20, 20}});
  EXPECT_EQ(Text(skeleton), Text(expected));
}

TEST(BranchTracing, KeepingPutsTheSkeletonBack) {
  // A bifurcation on the edge of the trace zone whose first branch leaves it after one step,
  // with the side neighbours closed for that step.
  const std::vector<std::string> edge = {
      "............", ".....#......", ".....###....",
      "....#.......", "...#........", "............",
  };
  const std::vector<std::vector<std::string>> fixtures = {edge, kLoop};
  const std::vector<std::pair<int, int>> bifurcations = {{5, 2}, {10, 15}};
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    Image skeleton = Picture(fixtures[i]);
    TraceBranches(skeleton, bifurcations[i].first, bifurcations[i].second, true);
    EXPECT_EQ(Text(skeleton), fixtures[i]) << i;
  }
}

TEST(BranchTracing, BranchesOfTheLoop) {
  Image skeleton = Picture(kLoop);
  const BranchTrace trace = TraceBranches(skeleton, 10, 15, false);
  ASSERT_EQ(trace.branchCount, 3);
  EXPECT_EQ(trace.branches[0].status, kBranchEnded);  // the stem
  EXPECT_EQ(trace.branches[0].count, 8);
  EXPECT_EQ(trace.branches[1].status, kBranchJunction);  // upper side, to Y
  EXPECT_EQ(trace.branches[1].count, 17);
  EXPECT_EQ(trace.branches[2].status, kBranchJunction);  // lower side, runs into Y
  EXPECT_EQ(trace.branches[2].count, 14);
  EXPECT_EQ(trace.branches[1].last(), trace.branches[2].last());
  EXPECT_EQ(trace.branches[0].direction, 120);
  // Erased: every traced pixel is gone.
  for (const Branch& branch : trace.branches)
    for (int k = 0; k < branch.count; ++k)
      EXPECT_EQ(skeleton.at(branch.pixels[k].x, branch.pixels[k].y), kClearPixel);
}

TEST(BranchAngles, Classes) {
  struct Case {
    std::array<int, 3> angles;
    int shape;
  };
  const std::vector<Case> cases = {
      {{60, 60, 120}, 1},  {{120, 55, 65}, 1}, {{80, 80, 80}, -1},
      {{93, 80, 80}, -1},  {{100, 70, 90}, 2}, {{110, 31, 92}, 2},
      {{110, 30, 92}, -1}, {{115, 50, 65}, 2}, {{111, 51, 69}, 1},
  };
  for (const Case& c : cases) {
    BranchTrace trace;
    trace.angles = c.angles;
    EXPECT_EQ(ClassifyBranchAngles(trace), c.shape)
        << c.angles[0] << " " << c.angles[1] << " " << c.angles[2];
  }
}

}  // namespace
}  // namespace fp
