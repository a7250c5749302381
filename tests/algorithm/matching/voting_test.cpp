#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "algorithm/matching/rotation.h"
#include "algorithm/matching/translation.h"

namespace fp {
namespace {

std::array<std::uint8_t, kDirectionsPerTurn> Mask(int maxRotation) {
  std::array<std::uint8_t, kDirectionsPerTurn> mask{};
  BuildRotationMask(maxRotation, mask);
  return mask;
}

TEST(RotationMask, AllowsTurnsUpToTheLimitEitherWay) {
  EXPECT_EQ(Mask(0), (std::array<std::uint8_t, kDirectionsPerTurn>{}));
  const auto some = Mask(10);
  for (int i = 0; i < kDirectionsPerTurn; ++i) EXPECT_EQ(some[i], i < 10 || i >= 230) << i;
  const auto all = Mask(500);
  for (int i = 0; i < kDirectionsPerTurn; ++i) EXPECT_EQ(all[i], 1) << i;
}

TEST(EstimateRotation, TakesTheCentroidOfTheAllowedPeak) {
  struct Case {
    const char* name;
    std::array<std::int64_t, kDirectionsPerTurn> votes;
    int maxRotation;
    int rotation;
  };
  std::array<std::int64_t, kDirectionsPerTurn> single{};
  single[7] = 100;
  std::array<std::int64_t, kDirectionsPerTurn> wrapped{};
  wrapped[238] = 60;
  wrapped[1] = 60;  // centre between them: 239.5, rounded up to 240, that is 0
  std::array<std::int64_t, kDirectionsPerTurn> weak{};
  weak[3] = 20;  // smoothed bins of 20 are not above the centroid's floor
  std::array<std::int64_t, kDirectionsPerTurn> lopsided{};
  lopsided[20] = 100;
  lopsided[23] = 100;
  lopsided[200] = 300;  // the strongest bin, but outside a 30-bin limit
  const Case cases[] = {
      {"single", single, 120, 7},
      {"wrapped", wrapped, 120, 0},
      {"weak", weak, 120, 230},
      {"empty", {}, 120, 230},
      {"masked", lopsided, 30, 22},
      {"unmasked", lopsided, 120, 200},
      // No bin may be the peak, so it is 0, but the bins around it still count.
      {"all masked", single, 0, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EstimateRotationAngle(c.votes, Mask(c.maxRotation)), c.rotation) << c.name;
  }
}

TEST(EstimateShift, TakesTheCentroidOfTheSmoothedPeak) {
  std::array<std::int64_t, kTranslationBins> votes{};
  EXPECT_EQ(EstimateShift(votes), 0);
  votes[1030] = 9;  // ten equal sums at 1026..1035: centroid 1030.5
  EXPECT_EQ(EstimateShift(votes), 6);
  votes[990] = 5;  // too far from the peak to count
  EXPECT_EQ(EstimateShift(votes), 6);
  votes.fill(0);
  votes[1000] = 9;
  votes[1001] = 9;
  EXPECT_EQ(EstimateShift(votes), -23);  // sums 9, 18 x 9, 9 over 996..1006
  votes.fill(0);
  votes[2] = 50;  // below the smoothed range: only the sums at 5..7 see it
  EXPECT_EQ(EstimateShift(votes), 6 - kTranslationOffset);
}

// A histogram reused from comparison to comparison agrees with a fresh one, wherever its votes
// fall: near the ends, spread out, or none at all.
TEST(ShiftVotes, AgreeWithTheWholeHistogramAfterEveryClear) {
  // clang-format off
  const std::vector<std::vector<std::pair<int, int>>> rounds = {
      {{1030, 9}, {990, 5}},
      {{980, 2}, {1040, 3}},  // spans the bins of the round before
      {},
      {{2, 50}, {3, 1}},
      {{2040, 7}, {2047, 3}, {1500, 2}},
      {{1000, 9}, {1001, 9}},
      {{0, 4}, {2047, 4}, {1024, 1}},
  };
  // clang-format on
  ShiftVotes reused;
  for (const auto& round : rounds) {
    reused.Clear();
    std::array<std::int64_t, kTranslationBins> votes{};
    for (const auto& [bin, count] : round) {
      reused.Add(bin, count);
      votes[static_cast<std::size_t>(bin)] += count;
    }
    EXPECT_EQ(reused.Shift(), EstimateShift(votes)) << round.size() << " votes";
  }
}

}  // namespace
}  // namespace fp
