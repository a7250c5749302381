#include "algorithm/matching/pair_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "algorithm/matching/geometry.h"

namespace fp {
namespace {

// Minutiae on a line, m at x = offset(m), all pointing right.
DecodedFeature OnALine(int count, int (*offset)(int)) {
  DecodedFeature f;
  f.minutiaCount = count;
  for (int m = 0; m < count; ++m) {
    f.minutiaX[m] = offset(m);
    f.minutiaY[m] = 100;
  }
  return f;
}

TEST(PairTable, EntriesDescribeThePairFromBothEnds) {
  DecodedFeature f;
  f.minutiaCount = 2;
  f.minutiaX[0] = 10, f.minutiaY[0] = 10, f.minutiaDirection[0] = 20;
  f.minutiaX[1] = 70, f.minutiaY[1] = 70, f.minutiaDirection[1] = 200;
  PairTable table;
  PairSelection selection;
  ASSERT_EQ(BuildProbePairs(f, 700, 150, 50, table, selection), 2);
  const PairEntry& forward = table.entries[0];
  const PairEntry& back = table.entries[1];
  EXPECT_EQ(forward.length, IntegerDistance(60, 60));
  EXPECT_EQ(forward.lineDirection, 30);
  EXPECT_EQ(forward.firstAngle, 10);                // line 30 seen from direction 20
  EXPECT_EQ(forward.secondAngle, 150 - 200 + 240);  // reverse line 150 from direction 200
  EXPECT_EQ(back.first, 1);
  EXPECT_EQ(back.firstAngle, forward.secondAngle);
  EXPECT_EQ(back.secondAngle, forward.firstAngle);
  EXPECT_EQ(back.lineDirection, forward.lineDirection);
  const auto bucket = [&table](int b) {
    return std::vector<std::int32_t>(table.Bucket(b).begin(), table.Bucket(b).end());
  };
  EXPECT_EQ(bucket(10), std::vector<std::int32_t>{0});
  EXPECT_EQ(bucket(190), std::vector<std::int32_t>{1});
  EXPECT_EQ(table.longestPlusOne, forward.length + 1);
}

TEST(PairTable, ProbeKeepsTheShortestPairsOfItsBudget) {
  // 64 minutiae 2 pixels apart give 2016 pairs; 1 to 126 pixels long.
  const DecodedFeature f = OnALine(64, [](int m) { return 2 * m; });
  PairTable table;
  PairSelection selection;
  ASSERT_EQ(BuildProbePairs(f, 700, 10000, 1, table, selection), 700);
  int longest = 0;
  for (const PairEntry& e : table.entries) longest = std::max(longest, e.length);
  // 350 pairs: the 63 of length 3, 62 of 5, 61 of 7, 60 of 9, 59 of 11, and 45 of length 13.
  EXPECT_EQ(longest, 13);
  EXPECT_EQ(table.longestPlusOne, 14);
  // Equal lengths come latest first: (62, 63) opens the table.
  EXPECT_EQ(table.entries[0].first, 62);
  EXPECT_EQ(table.entries[0].second, 63);
  // Below the budget the pairs keep their order.
  ASSERT_EQ(BuildProbePairs(f, 5000, 5, 1, table, selection), 126);
  EXPECT_EQ(table.entries[0].first, 0);
  EXPECT_EQ(table.entries[0].second, 1);
}

TEST(PairTable, ShortestLengthCountsForTheProbeOnly) {
  // IntegerDistance(49, 0) is 49; the other pair is 99 long.
  const DecodedFeature f = OnALine(3, [](int m) { return m == 2 ? 98 : 49 * m; });
  PairTable table;
  PairSelection selection;
  EXPECT_EQ(BuildProbePairs(f, 700, 150, 49, table, selection), 6);
  EXPECT_EQ(BuildGalleryPairs(f, 1400, 150, 49, table), 1);
  EXPECT_EQ(BuildGalleryPairs(f, 1400, 99, 10, table), 2);  // below the probe's longest + 1
  EXPECT_EQ(BuildGalleryPairs(f, 1, 150, 10, table), 1);    // the gallery's room
}

}  // namespace
}  // namespace fp
