#include "algorithm/enrolment/build_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "algorithm/enrolment/consolidation.h"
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
using Records = std::array<std::span<const std::uint8_t>, 3>;

class BuildTemplateTest : public ::testing::Test {
 protected:
  ~BuildTemplateTest() override { FreeMatchWorkArea(context_.matchWork); }

  int Build(const Records& records) {
    out_.assign(kRecordHolderSize, 0);
    length_ = 0;
    return BuildTemplate(records, out_, &length_, &context_);
  }

  std::unique_ptr<DecodedFeature> Template() const {
    auto feature = std::make_unique<DecodedFeature>();
    EXPECT_EQ(DecodeFeatureRecord(std::span(out_).first(length_), *feature), length_);
    return feature;
  }

  FPAlgContext context_ = DefaultContext();
  std::vector<std::uint8_t> out_;
  int length_ = 0;
};

bool HasMinutiaNear(const DecodedFeature& f, int x, int y, int distance) {
  for (int m = 0; m < f.minutiaCount; ++m) {
    if (std::abs(f.minutiaX[m] - x) <= distance && std::abs(f.minutiaY[m] - y) <= distance) {
      return true;
    }
  }
  return false;
}

TEST_F(BuildTemplateTest, RefusesWhatItCannotMerge) {
  const auto record = RecordOf(RandomFeature(3, 30));
  const Records three = {record, record, record};
  const std::vector<std::uint8_t> cut(record.begin(), record.begin() + 30);
  std::vector<std::uint8_t> out(kRecordHolderSize);
  int length = 0;
  EXPECT_EQ(BuildTemplate(three, out, &length, nullptr), kStatusNullContext);
  EXPECT_EQ(BuildTemplate(std::span(three).first(2), out, &length, &context_), kStatusBadArgument);
  EXPECT_EQ(BuildTemplate(Records{record, {}, record}, out, &length, &context_),
            kStatusNullArgument);
  EXPECT_EQ(BuildTemplate(three, {}, &length, &context_), kStatusNullArgument);
  EXPECT_EQ(BuildTemplate(three, out, nullptr, &context_), kStatusNullArgument);
  EXPECT_EQ(BuildTemplate(Records{record, record, cut}, out, &length, &context_),
            kStatusMalformedRecord);
  EXPECT_EQ(length, 0);
}

TEST_F(BuildTemplateTest, IdenticalImpressionsGiveTheirOwnMinutiae) {
  DecodedFeature finger = RandomFeature(41, 40);
  finger.singularCount = 1;
  finger.singularType[0] = kSingularCore;
  finger.singularX[0] = 160;
  finger.singularY[0] = 170;
  const auto record = RecordOf(finger);
  ASSERT_EQ(Build({record, record, record}), 0);
  const auto t = Template();
  EXPECT_GE(t->minutiaCount, 30);
  for (int m = 0; m < t->minutiaCount; ++m) {
    bool same = false;
    for (int f = 0; f < finger.minutiaCount; ++f) {
      same |= finger.minutiaX[f] == t->minutiaX[m] && finger.minutiaY[f] == t->minutiaY[m] &&
              finger.minutiaDirection[f] == t->minutiaDirection[m] &&
              finger.minutiaType[f] == t->minutiaType[m];
    }
    EXPECT_TRUE(same) << m;
    if (m > 0) {
      EXPECT_LE(t->minutiaY[m - 1], t->minutiaY[m]);
    }
  }
  EXPECT_EQ(t->singularCount, 1);
  EXPECT_EQ(t->mapColumns, finger.mapColumns);
  EXPECT_EQ(t->imageQuality, finger.imageQuality);
}

TEST_F(BuildTemplateTest, KeepsOnlyMinutiaeSeenTwice) {
  const DecodedFeature finger = RandomFeature(43, 40);
  DecodedFeature first = TransformedFeature(finger, 0, 170, 190, 0, 0, 1, 0, 1);
  // A minutia of the first impression alone, in a corner the others leave empty.
  const int lone = first.minutiaCount++;
  first.minutiaX[lone] = 10;
  first.minutiaY[lone] = 10;
  first.minutiaDirection[lone] = 17;
  first.minutiaQuality[lone] = 50;
  const auto a = RecordOf(first);
  const auto b = RecordOf(TransformedFeature(finger, 5, 170, 190, 6, -4, 1, 9, 2));
  const auto c = RecordOf(TransformedFeature(finger, 235, 170, 190, -5, 3, 1, 7, 3));
  const int base = Build({a, b, c});
  ASSERT_GE(base, 0);
  const auto t = Template();
  EXPECT_GE(t->minutiaCount, 25);
  EXPECT_FALSE(HasMinutiaNear(*t, 10, 10, 12));
}

TEST_F(BuildTemplateTest, ImpressionsOfDifferentFingersMakeNoTemplate) {
  const auto a = RecordOf(RandomFeature(51, 40));
  const auto b = RecordOf(RandomFeature(52, 40));
  EXPECT_EQ(Build({a, a, b}), kNoBase);
  EXPECT_EQ(length_, 0);
}

// With pair budgets far above the defaults, impressions whose every pair is alike give more
// candidates than a comparison holds: no template, even at the lowest threshold.
TEST_F(BuildTemplateTest, ImpressionsTooAlikeToCompareMakeNoTemplate) {
  ASSERT_EQ(SetParameter(&context_, ALGPARAM_ENROL_THRESHOLD, 0), 0);
  ASSERT_EQ(SetParameter(&context_, kParamMaxProbePairs, INT_MAX), 0);
  ASSERT_EQ(SetParameter(&context_, kParamMaxGalleryPairs, INT_MAX), 0);
  const auto piles = RecordOf(PiledFeature(780));
  EXPECT_EQ(Build({piles, piles, piles}), kNoBase);
  EXPECT_EQ(length_, 0);
}

TEST_F(BuildTemplateTest, ATemplateTooLargeForItsHolderIsNotWritten) {
  const auto record = RecordOf(RandomFeature(61, 40));
  const Records three = {record, record, record};
  std::vector<std::uint8_t> room(120, 0xEE);
  int length = 0;
  EXPECT_EQ(BuildTemplate(three, std::span(room).first(100), &length, &context_),
            kStatusRecordTooLarge);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(
      std::all_of(room.begin() + 100, room.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

}  // namespace
}  // namespace fp
