#include "algorithm/matching/orientation_map_match.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

// A map of the given size whose cells all hold value; background elsewhere.
DecodedFeature Filled(int columns, int rows, std::uint8_t value) {
  DecodedFeature f;
  f.mapColumns = columns;
  f.mapRows = rows;
  for (int r = 0; r < kMaxMapSide; ++r) {
    for (int c = 0; c < kMaxMapSide; ++c) {
      f.map[r][c] = r < rows && c < columns ? value : kMapBackground;
    }
  }
  return f;
}

TEST(CompareOrientationMaps, GivesSixtyPerSharedBlockLessTheDifference) {
  struct Case {
    int a, c;
    std::int64_t perBlock;
  };
  // Differences below 5 count as none, above 50 as 60, across 0 the short way.
  const Case cases[] = {{10, 10, 60}, {10, 14, 60}, {10, 15, 55}, {0, 116, 60}, {0, 115, 55},
                        {10, 60, 10}, {10, 61, 0},  {0, 60, 0},   {127, 0, 60}};
  for (const Case& k : cases) {
    const MapSimilarity s = CompareOrientationMaps(Filled(4, 3, static_cast<std::uint8_t>(k.a)),
                                                   Filled(4, 3, static_cast<std::uint8_t>(k.c)));
    EXPECT_EQ(s.maximum, 12 * 60) << k.a << " " << k.c;
    EXPECT_EQ(s.sum, 12 * k.perBlock) << k.a << " " << k.c;
  }
  DecodedFeature apart = Filled(4, 4, 10);
  ShiftOrientationMap(apart, 80, 0);  // five blocks right: nothing overlaps
  EXPECT_EQ(CompareOrientationMaps(Filled(4, 4, 10), apart).sum, 0);
  EXPECT_EQ(CompareOrientationMaps(Filled(4, 4, 10), apart).maximum, 1);
  EXPECT_EQ(CompareOrientationMaps(Filled(0, 0, 10), Filled(0, 0, 10)).sum, 1);
}

TEST(ShiftOrientationMap, RoundsToWholeBlocksHalvesAwayFromZero) {
  struct Case {
    int dx, dy, columnShift, rowShift;
  };
  const Case cases[] = {
      {7, 0, 0, 0}, {8, 0, 1, 0}, {-8, 0, -1, 0}, {-7, 23, 0, 1}, {24, -25, 2, -2}};
  for (const Case& k : cases) {
    DecodedFeature f = Filled(10, 10, kMapBackground);
    f.map[5][5] = 40;
    ShiftOrientationMap(f, k.dx, k.dy);
    EXPECT_EQ(f.map[5 + k.rowShift][5 + k.columnShift], 40) << k.dx << " " << k.dy;
  }
}

TEST(RotateOrientationMap, TurnsCellsAndOrientationsTogether) {
  DecodedFeature f = Filled(6, 4, kMapBackground);
  f.map[1][4] = 10;
  f.map[2][2] = kMapUndefined;
  // A quarter turn (60 units) about the pixel (32, 32), the corner of block (2, 2).
  RotateOrientationMap(f, 32, 32, 60);
  EXPECT_EQ(f.mapColumns, 6);
  EXPECT_EQ(f.mapRows, 6);
  // Block (row 1, column 4) lands on block (row 4, column 3), and its orientation turns by half
  // a half-turn.
  EXPECT_EQ(f.map[4][3], 70);
  EXPECT_EQ(f.map[2][2], (127 + 60) % 120);
  int cells = 0;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) cells += f.map[r][c] != kMapBackground;
  }
  EXPECT_EQ(cells, 2);
}

}  // namespace
}  // namespace fp
