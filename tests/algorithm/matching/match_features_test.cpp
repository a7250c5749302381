/*
 * Runs whole comparisons through MatchFeatures on synthetic records and checks the status, the
 * score and the alignment found. The fixture keeps one context, whose work area outlives a single
 * call and has to be freed with it. Most tests go through Match, which stores the status in
 * status_ and returns the result. The cases go from refused input and plain matches to switched
 * weightings, extreme parameter values and crafted records that strain the search.
 */
#include "algorithm/matching/match_features.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"
#include "algorithm/record/status_codes.h"
#include "tests/algorithm/matching/synthetic_feature.h"

namespace fp {
namespace {

using testing::PiledFeature;
using testing::RandomFeature;
using testing::RecordOf;
using testing::TransformedFeature;

class MatchFeaturesTest : public ::testing::Test {
 protected:
  // The work area hangs on the context by a raw pointer, so the fixture has to free it. A test
  // that replaces context_ must free the area first, or the pointer is lost.
  ~MatchFeaturesTest() override { FreeMatchWorkArea(context_.matchWork); }

  MatchResult Match(const std::vector<std::uint8_t>& probe,
                    const std::vector<std::uint8_t>& gallery) {
    MatchResult result;
    status_ = MatchFeatures(&context_, probe, gallery, &result);
    return result;
  }

  FPAlgContext context_ = DefaultContext();
  int status_ = 0;
};

TEST_F(MatchFeaturesTest, RefusesWhatItCannotCompare) {
  const std::vector<std::uint8_t> record = RecordOf(RandomFeature(1, 30));
  // The header still announces 30 minutiae, but the bytes end before them.
  std::vector<std::uint8_t> cut(record.begin(), record.begin() + 40);
  std::vector<std::uint8_t> crowded = record;
  // The count is stored low byte first: 0x01 + 0x04 * 256 = 1025.
  crowded[5] = 0x01;  // 1025 minutiae
  crowded[6] = 0x04;
  MatchResult result;
  MatchResult odd;
  // The result carries its own size, and one that does not fit is refused.
  odd.size = 24;
  EXPECT_EQ(MatchFeatures(nullptr, record, record, &result), kStatusNullContext);
  EXPECT_EQ(MatchFeatures(&context_, {}, record, &result), kStatusNullArgument);
  EXPECT_EQ(MatchFeatures(&context_, record, {}, &result), kStatusNullArgument);
  EXPECT_EQ(MatchFeatures(&context_, record, record, &odd), kStatusBadArgument);
  EXPECT_EQ(MatchFeatures(&context_, cut, record, &result), kStatusMalformedRecord);
  EXPECT_EQ(MatchFeatures(&context_, record, crowded, &result), kStatusMalformedRecord);
  // The result may be left out, as the verdict is also the return value.
  EXPECT_EQ(MatchFeatures(&context_, record, record, nullptr), kMatchAccepted);
}

TEST_F(MatchFeaturesTest, TellsTheSameFingerFromAnother) {
  const DecodedFeature finger = RandomFeature(7, 45);
  const std::vector<std::uint8_t> record = RecordOf(finger);
  const MatchResult self = Match(record, record);
  EXPECT_EQ(status_, kMatchAccepted);
  EXPECT_EQ(self.rotation, 0);
  EXPECT_EQ(self.dx, 0);
  EXPECT_EQ(self.dy, 0);
  EXPECT_GE(self.pairCount, 30);
  // In a comparison with itself each minutia has to be paired with itself, not just with one that
  // looks alike.
  for (int p = 0; p < self.pairCount; ++p) EXPECT_EQ(self.probeIndex[p], self.galleryIndex[p]);

  const MatchResult other = Match(record, RecordOf(RandomFeature(8, 45)));
  EXPECT_EQ(status_, kMatchRejected);
  EXPECT_LT(other.score, context_.matchThreshold);
  EXPECT_LT(other.score, self.score / 4);
}

TEST_F(MatchFeaturesTest, FindsTheTurnAndTheShift) {
  const DecodedFeature gallery = RandomFeature(11, 45);
  struct Case {
    int rotation, dx, dy;
  };
  // In steps of 1.5 degrees, 10 is a turn of 15 degrees, 20 is 30 degrees, and 230 is 15 degrees
  // the other way.
  for (const Case c : {Case{0, 12, -7}, Case{10, 0, 0}, Case{230, 5, 9}, Case{20, -15, 4}}) {
    // Turned about the gallery's centre, as the matcher turns it.
    const DecodedFeature probe =
        TransformedFeature(gallery, c.rotation, 170, 190, c.dx, c.dy, 1, 6, 3);
    const MatchResult result = Match(RecordOf(probe), RecordOf(gallery));
    EXPECT_EQ(status_, kMatchAccepted) << c.rotation;
    // Takes the shorter way round the circle: 239 against 0 gives (239 + 360) % 240 - 120 = -1,
    // not 239.
    EXPECT_LE(std::abs((result.rotation - c.rotation + 120 + 240) % 240 - 120), 2) << c.rotation;
    EXPECT_LE(std::abs(result.dx - c.dx), 3) << c.rotation;
    EXPECT_LE(std::abs(result.dy - c.dy), 3) << c.rotation;
  }
}

TEST_F(MatchFeaturesTest, WithoutPairsOnlyTheOffsetCanScore) {
  // A single minutia cannot form a pair, so there is nothing to align.
  const auto lone = RecordOf(RandomFeature(5, 1));
  const auto other = RecordOf(RandomFeature(6, 30));
  EXPECT_EQ(Match(lone, other).score, 0);
  EXPECT_EQ(status_, kMatchRejected);
  // With the threshold at 0 the offset alone reaches the score and is accepted. Under the default
  // threshold the same comparison scores 0.
  ASSERT_EQ(SetParameter(&context_, ALGPARAM_MATCH_THRESHOLD, 0), 0);
  // The offset is in thousandths and is rounded to the nearest whole number, so 1499 would give 1
  // and 1500 would give 2.
  EXPECT_EQ(Match(lone, other).score, (context_.normOffset + 500) / 1000);
  EXPECT_EQ(status_, kMatchAccepted);
}

TEST_F(MatchFeaturesTest, ZeroDivisorSkipsItsWeighting) {
  DecodedFeature gallery = RandomFeature(21, 40);
  gallery.singularCount = 1;
  gallery.singularType[0] = kSingularCore;
  gallery.singularX[0] = 150;
  gallery.singularY[0] = 160;
  DecodedFeature probe = TransformedFeature(gallery, 4, 170, 190, 3, 2, 2, 5, 9);
  // Adds 0 to 6 to the qualities, so that the two records differ and the quality weighting has
  // something to act on.
  for (int m = 0; m < probe.minutiaCount; ++m) probe.minutiaQuality[m] += m % 7;
  probe.singularX[0] = 210;  // core distances differ by more than the slack
  probe.singularY[0] = 220;
  const auto a = RecordOf(probe);
  const auto b = RecordOf(gallery);
  struct Case {
    int switchCode, divisorCode;
  };
  for (const Case c : {Case{kParamMinutiaQualityWeighting, kParamMinutiaQualityDivisor},
                       Case{kParamCoreDistanceFeature, kParamCoreDistDivisor}}) {
    context_ = DefaultContext();
    // Switched on for both cases. In the first it stays on through all three matches, so only the
    // quality weighting changes between them. In the second the next line turns it off again.
    ASSERT_EQ(SetParameter(&context_, kParamCoreDistanceFeature, 1), 0);
    ASSERT_EQ(SetParameter(&context_, c.switchCode, 0), 0);
    const int without = Match(a, b).score;
    ASSERT_EQ(SetParameter(&context_, c.switchCode, 1), 0);
    const int weighted = Match(a, b).score;
    ASSERT_EQ(SetParameter(&context_, c.divisorCode, 0), 0);
    // A divisor of 0 must act as if the weighting were switched off, without a division by zero.
    EXPECT_EQ(Match(a, b).score, without) << c.divisorCode;
    // Shows that the weighting does change this score. Otherwise the equality above would prove
    // nothing.
    EXPECT_NE(weighted, without) << c.divisorCode;
    FreeMatchWorkArea(context_.matchWork);
    // Cleared so that the destructor does not free the same area a second time.
    context_.matchWork = nullptr;
  }
}

TEST_F(MatchFeaturesTest, SettingsTheSetterAcceptsStayBounded) {
  const DecodedFeature gallery = RandomFeature(31, 50);
  const auto a = RecordOf(TransformedFeature(gallery, 6, 170, 190, 4, -3, 1, 7, 2));
  const auto b = RecordOf(gallery);
  struct Case {
    int code, value;
  };
  // Each entry changes one parameter of a fresh context, mostly to an end of the int range, where
  // careless arithmetic would overflow.
  const Case cases[] = {
      {kParamPairLengthTolerance, INT_MAX},
      {kParamPairAngleTolerance, INT_MAX},
      {kParamPairAngleTolerance, 200},
      {kParamMaxProbePairs, INT_MAX},
      {kParamMaxGalleryPairs, INT_MAX},
      {kParamMaxPairLength, INT_MAX},
      {kParamMinPairLength, 0},
      {kParamScoreScale, INT_MAX},
      {kParamMinPairNorm, 0},
      {kParamNormScale, INT_MAX},
      {kParamNormScale, INT_MIN},
      {kParamNormOffset, INT_MAX},
      {kParamCoreDistWeight, INT_MAX},
      {kParamMinutiaQualityWeight, INT_MAX},
      {kParamRescoreHigh, INT_MAX},
      {ALGPARAM_MAX_ROTATION, 0},
  };
  for (const Case c : cases) {
    context_ = DefaultContext();
    ASSERT_EQ(SetParameter(&context_, c.code, c.value), 0) << c.code;
    const MatchResult result = Match(a, b);
    // Either verdict will do, since such settings have no right score. What counts is that the
    // comparison ends normally and the score has not wrapped below zero.
    EXPECT_TRUE(status_ == kMatchAccepted || status_ == kMatchRejected) << c.code;
    EXPECT_GE(result.score, 0) << c.code;
    FreeMatchWorkArea(context_.matchWork);
    context_.matchWork = nullptr;
  }
}

// Minutiae piled on two spots make every pair alike: hundreds of thousands of candidates that
// all hang together, and with the largest pair budgets more than the candidate list holds, which
// fails the comparison rather than score from a part of them. The search stays bounded by its
// budgets: a blow-up shows as the test's time limit.
TEST_F(MatchFeaturesTest, CraftedRecordsEnd) {
  struct Case {
    int count, pairBudget, status;
  };
  // A budget of 0 keeps the context's default. The last two cases use the same 780 minutiae, so
  // the raised budgets alone make the difference between a match and too many candidates.
  const Case cases[] = {{50, 0, kMatchAccepted},
                        {200, 0, kMatchAccepted},
                        {780, 0, kMatchAccepted},
                        {780, INT_MAX, kStatusTooManyCandidates}};
  for (const Case c : cases) {
    context_ = DefaultContext();
    if (c.pairBudget > 0) {
      ASSERT_EQ(SetParameter(&context_, kParamMaxProbePairs, c.pairBudget), 0);
      ASSERT_EQ(SetParameter(&context_, kParamMaxGalleryPairs, c.pairBudget), 0);
    }
    const auto record = RecordOf(PiledFeature(c.count));
    const MatchResult result = Match(record, record);
    EXPECT_EQ(status_, c.status) << c.count << " " << c.pairBudget;
    // A failed comparison has no score worth checking.
    if (c.status == kMatchAccepted) {
      EXPECT_GT(result.score, 0) << c.count << " " << c.pairBudget;
    }
    FreeMatchWorkArea(context_.matchWork);
    context_.matchWork = nullptr;
  }
}

}  // namespace
}  // namespace fp
