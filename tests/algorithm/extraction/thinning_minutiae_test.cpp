/*
 * Checks the steps from a ridge image to a list of minutiae on small pictures whose results can be
 * worked out by hand: thinning, crossing numbers, tracing a direction, detection, quality and
 * filtering. The filter stages share one convention: FilterMinutiae overwrites the direction of a
 * rejected minutia with a marker and leaves the list's length alone, and CompactMinutiae later
 * removes the marked ones. Directions run from 0 to 239 for a full turn, 1.5 degrees a step, with
 * y growing downward. Helpers draw the ridges, forks and stripes, and mask value 0 serves as plain
 * finger area.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithm/extraction/minutiae.h"
#include "algorithm/extraction/minutiae_filter.h"
#include "algorithm/extraction/skeleton.h"
#include "algorithm/extraction/thinning.h"
#include "tests/algorithm/extraction/skeleton_picture.h"

namespace fp {
namespace {

using test::Picture;
using test::Text;

TEST(Thinning, OnePixelLinesStayAndSmallBlobsVanish) {
  const std::vector<std::vector<std::string>> lines = {
      {"........", "..####..", "........"},
      {".....", "..#..", "..#..", "..#..", "....."},
      {"......", ".#....", "..#...", "...#..", "....#.", "......"},
  };
  // The second argument limits the iterations. Twelve leave these lines untouched, ends included,
  // so thinning must not eat a line from its tips.
  for (const auto& rows : lines) EXPECT_EQ(Text(ThinRidges(Picture(rows), 12)), rows);

  // A 2 x 2 block is deleted at once by the first sub-pass.
  EXPECT_EQ(Text(ThinRidges(Picture({"....", ".##.", ".##.", "...."}), 1)),
            (std::vector<std::string>{"....", "....", "....", "...."}));
  // No iteration: unchanged.
  const std::vector<std::string> bar = {"......", ".####.", ".####.", ".####.", "......"};
  EXPECT_EQ(Text(ThinRidges(Picture(bar), 0)), bar);
}

TEST(Thinning, ThickBarBecomesOnePixelWide) {
  std::vector<std::string> rows(9, std::string(40, '.'));
  // The bar is five rows thick and covers columns 3 to 36.
  for (int y = 2; y <= 6; ++y) rows[y].replace(3, 34, std::string(34, '#'));
  const Image thin = ThinRidges(Picture(rows), 12);
  // Columns 8 to 31 keep five pixels away from either end of the bar, where the thinned shape may
  // differ from a plain line.
  for (int x = 8; x < 32; ++x) {
    int ridge = 0;
    for (int y = 0; y < thin.height(); ++y) ridge += thin.at(x, y) == kRidgePixel;
    EXPECT_EQ(ridge, 1) << "column " << x;
  }
}

TEST(CrossingNumber, CountsRidgeBranches) {
  const Image skeleton = Picture({
      ".......",
      ".#.....",
      ".......",
      "..###..",
      "...#...",
      "...#...",
      ".......",
  });
  EXPECT_EQ(CrossingNumber(skeleton, 1, 1), 0);   // isolated
  EXPECT_EQ(CrossingNumber(skeleton, 3, 4), 2);   // inside a ridge
  EXPECT_EQ(CrossingNumber(skeleton, 3, 5), 1);   // ending
  EXPECT_EQ(CrossingNumber(skeleton, 3, 3), 3);   // bifurcation
  // A pixel off the ridge gets -1, which keeps it apart from an isolated ridge pixel with 0.
  EXPECT_EQ(CrossingNumber(skeleton, 5, 5), -1);  // no ridge
}

// A horizontal ridge from x = left to x = right on row y.
Image Ridge(int width, int height, int left, int right, int y) {
  Image image = test::Blank(width, height);
  for (int x = left; x <= right; ++x) image.at(x, y) = kRidgePixel;
  return image;
}

// The direction leads from the ending into the ridge: the left end looks along plus x, 0, and the
// right end along minus x, 120.
TEST(MinutiaTraces, EndingPointsIntoItsRidge) {
  Image long_ridge = Ridge(40, 10, 5, 30, 5);
  // The traces take an image that is not const, so the copy proves that they hand it back
  // unchanged.
  const Image before = long_ridge;
  EXPECT_EQ(TraceEndingDirection(long_ridge, 5, 5), 0);
  EXPECT_EQ(TraceEndingDirection(long_ridge, 30, 5), 120);
  EXPECT_EQ(long_ridge, before);
  Image short_ridge = Ridge(40, 10, 5, 24, 5);  // 20 pixels: only 19 steps
  EXPECT_EQ(TraceEndingDirection(short_ridge, 5, 5), kUntracedDirection);
}

// A stem running left from (30, 30) and two arms leaving it up-right and down-right.
Image Fork(int armLength) {
  Image image = Ridge(64, 64, 5, 30, 30);
  // The arms start at the diagonal neighbours of (30, 30), which gives that pixel exactly three
  // branches. With 25 steps they reach (55, 5) and (55, 55), still inside the 64 by 64 image.
  for (int i = 1; i <= armLength; ++i) {
    image.at(30 + i, 30 - i) = kRidgePixel;
    image.at(30 + i, 30 + i) = kRidgePixel;
  }
  return image;
}

TEST(MinutiaTraces, BifurcationPointsBetweenItsClosestBranches) {
  Image fork = Fork(25);
  const Image before = fork;
  ASSERT_EQ(CrossingNumber(fork, 30, 30), 3);
  // Arms at 30 and 210 lie 60 apart, the stem at 120 lies 90 from each: their mean, 0.
  EXPECT_EQ(TraceBifurcationDirection(fork, 30, 30), 0);
  EXPECT_EQ(fork, before);
  // Nine steps are too few for an arm. The answer is then a marker instead of a direction, and the
  // image must be unchanged on this way out too.
  Image shortArm = Fork(9);
  EXPECT_EQ(TraceBifurcationDirection(shortArm, 30, 30), kShortBranch);
  EXPECT_EQ(shortArm, Fork(9));
}

TEST(MinutiaDetection, FindsEndingsOfTheFingerAreaInRowOrder) {
  // The ridge is 51 pixels long, enough for both endings to be traced.
  const Image skeleton = Ridge(80, 40, 10, 60, 20);
  Image mask = test::Blank(80, 40, 0);
  std::vector<Minutia> found = DetectMinutiae(skeleton, mask);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].x, 10);
  EXPECT_EQ(found[0].direction, 0);
  EXPECT_EQ(found[0].type, kEnding);
  EXPECT_EQ(found[1].x, 60);
  EXPECT_EQ(found[1].direction, 120);
  // The high bit takes the pixel out of the finger area, so the left ending is no longer reported
  // while the right one stays.
  mask.at(10, 20) = 0x80;
  found = DetectMinutiae(skeleton, mask);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].x, 60);
}

TEST(MinutiaQuality, MeasuresOrientationDisagreement) {
  // The low seven bits hold the orientation, here 10. The high bit set on every pixel does not
  // keep the neighbours from being counted.
  Image mask = test::Blank(50, 50, 0x80 | 10);
  EXPECT_EQ(MinutiaQuality(mask, 25, 25), 0);
  mask.at(25, 25) = 70;  // 60 from all 440 neighbours, the most there is
  // The window has 21 x 21 = 441 pixels. The centre adds nothing against itself, so the result is
  // 440 * 255 / 441, which is 254 in integers.
  EXPECT_EQ(MinutiaQuality(mask, 25, 25), 440 * 60 * 255 / (441 * 60));
  // 127 does not count as an orientation, so there is no disagreement to measure.
  mask.at(25, 25) = 127;
  EXPECT_EQ(MinutiaQuality(mask, 25, 25), 0);
}

Minutia At(int x, int y, int direction = 10, int type = kEnding) {
  return {x, y, direction, type, 0};
}

TEST(MinutiaFilter, MarksCrowdedFacingAndEdgeMinutiae) {
  const Image mask = test::Blank(100, 100, 0);
  // Stays empty, which is allowed because the texture test is switched off in these calls.
  const Image noTexture;
  struct Case {
    std::vector<Minutia> minutiae;
    bool facing;
    std::vector<int> directions;
  };
  // Six or five others within distance 13 of the first.
  std::vector<Minutia> crowd = {At(50, 40), At(50, 28), At(62, 40), At(41, 48),
                                At(58, 48), At(50, 52), At(38, 40)};
  // Without (38, 40) the first minutia has five neighbours in reach instead of six, and that is no
  // longer a crowd.
  std::vector<Minutia> fewer(crowd.begin(), crowd.end() - 1);
  // A facing pair is marked only with its flag on. Bifurcations 4 apart qualify, while endings 4
  // apart do not. Endings 1 apart do if their directions are close enough to opposite: 138 against
  // 0 is 18 off the half turn of 120 and is marked, 139 is not. The last case sets the margin in a
  // 100 pixel image: 10 and 89 are kept, 9 and 90 are marked.
  const std::vector<Case> cases = {
      {crowd, false, {kCrowded, 10, 10, 10, 10, 10, 10}},
      {fewer, false, {10, 10, 10, 10, 10, 10}},
      {{At(50, 50, 0, kBifurcation), At(54, 50, 120, kBifurcation)},
       true,
       {kFacingPair, kFacingPair}},
      {{At(50, 50, 0, kBifurcation), At(54, 50, 120, kBifurcation)}, false, {0, 120}},
      {{At(50, 50, 0), At(54, 50, 120)}, true, {0, 120}},
      {{At(50, 50, 0), At(51, 50, 139)}, true, {0, 139}},
      {{At(50, 50, 0), At(51, 50, 138)}, true, {kFacingPair, kFacingPair}},
      {{At(10, 50), At(9, 60), At(89, 70), At(90, 80), At(50, 10), At(50, 90)},
       false,
       {10, kNearEdge, 10, kNearEdge, 10, kNearEdge}},
  };
  for (const Case& c : cases) {
    // The filter marks in place, so it works on a copy of the constant case.
    std::vector<Minutia> minutiae = c.minutiae;
    FilterMinutiae(noTexture, mask, minutiae, c.facing, false);
    std::vector<int> directions;
    for (const Minutia& m : minutiae) directions.push_back(m.direction);
    EXPECT_EQ(directions, c.directions);
  }
  Image holed = mask;
  // This is 10 right and 10 down from (50, 50), but 11 from (49, 49), which is therefore out of
  // reach. Both minutiae point the same way, so the facing test leaves them alone.
  holed.at(60, 60) = 0x80;
  std::vector<Minutia> nearHole = {At(50, 50), At(49, 49)};
  FilterMinutiae(noTexture, holed, nearHole, true, false);
  EXPECT_EQ(nearHole[0].direction, kNearEdge);  // the hole lies at the square's corner
  EXPECT_EQ(nearHole[1].direction, 10);
}

// Horizontal grey stripes of period 8.
Image Stripes(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.at(x, y) = (y % 8) < 4 ? 40 : 210;
  return image;
}

TEST(MinutiaFilter, TextureTestWantsRidgesAlongTheDirection) {
  const Image mask = test::Blank(100, 100, 0);
  // An even grey has no ridges at all, so the patch cannot pass.
  std::vector<Minutia> uniform = {At(50, 50, 0)};
  FilterMinutiae(test::Blank(100, 100, 128), mask, uniform, true, true);
  EXPECT_EQ(uniform[0].direction, kNoTexture);
  // Patch rows run across the minutia's direction: stripes along it change from row to row.
  std::vector<Minutia> striped = {At(50, 50, 0), At(50, 50, 120), At(50, 50, 60)};
  // The facing test is off because directions 0 and 120 on one spot would be opposite each other.
  // Direction 60 stands at right angles to the stripes, so it is the one that fails.
  FilterMinutiae(Stripes(100, 100), mask, striped, false, true);
  EXPECT_EQ(striped[0].direction, 0);
  EXPECT_EQ(striped[1].direction, 120);
  EXPECT_EQ(striped[2].direction, kNoTexture);
  // Switched off, nothing is tested.
  std::vector<Minutia> untested = {At(50, 50, 0)};
  FilterMinutiae(test::Blank(100, 100, 128), mask, untested, true, false);
  EXPECT_EQ(untested[0].direction, 0);
}

TEST(MinutiaFilter, PatchOutsideTheImageIsWhite) {
  // Patch index 15 is the minutia, so index i lies i - 15 pixels away: index 0 is 2 - 15 = -13,
  // and index 29 is 2 + 14 = 16, one past the last pixel, 15.
  const TexturePatch patch = CutTexturePatch(test::Blank(16, 16, 0), 2, 2, 0);
  EXPECT_EQ(patch[0][0], 255);    // (-13, -13)
  EXPECT_EQ(patch[15][15], 0);    // the minutia itself
  EXPECT_EQ(patch[29][29], 255);  // (16, 16)
}

TEST(MinutiaFilter, CompactionKeepsTheOrderOfTheRest) {
  // Directions 0 and 239 are the two ends of the valid range and must survive. The markers are
  // dropped whatever the reason behind them.
  std::vector<Minutia> minutiae = {At(1, 1, 5), At(2, 2, kCrowded), At(3, 3, 0),
                                   At(4, 4, kShortBranch), At(5, 5, 239)};
  CompactMinutiae(minutiae);
  ASSERT_EQ(minutiae.size(), 3u);
  EXPECT_EQ(minutiae[0].x, 1);
  EXPECT_EQ(minutiae[1].x, 3);
  EXPECT_EQ(minutiae[2].x, 5);
}

}  // namespace
}  // namespace fp
