#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "algorithm/record/context.h"
#include "algorithm/record/extended_record.h"
#include "algorithm/record/record_codec.h"
#include "algorithm/record/status_codes.h"
#include "tests/algorithm/record/record_test_support.h"

namespace fp {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::AddMinutia;
using testing::AddSingular;
using testing::EmptyFeature;
using testing::RandomFeature;

// A plain record in a holder of the usual size, and its length.
struct Held {
  Bytes holder = Bytes(kRecordHolderSize);
  int length = 0;
};

Held Hold(const DecodedFeature& feature) {
  Held held;
  held.length = EncodeFeatureRecord(held.holder, feature, DefaultContext());
  EXPECT_GT(held.length, 0);
  return held;
}

std::unique_ptr<ExtendedFeature> Extend(Held& held) {
  const int length =
      ExtendFeatureRecord(held.holder, static_cast<std::size_t>(held.length), nullptr, nullptr);
  EXPECT_GT(length, 0);
  held.length = length;
  auto extended = std::make_unique<ExtendedFeature>();
  EXPECT_EQ(DecodeExtendedRecord(std::span(held.holder).first(length), *extended), length);
  return extended;
}

TEST(ExtendedRecord, DescribesMinutiaeAgainstTheCore) {
  auto feature = EmptyFeature();
  AddSingular(*feature, 100, 100, 0, kSingularCore);
  AddMinutia(*feature, 100, 160, 30, kMinutiaBifurcation, 40);
  AddMinutia(*feature, 100, 150, 200, 0, 40);
  AddMinutia(*feature, 160, 100, 0, 0, 40);
  Held held = Hold(*feature);
  const auto extended = Extend(held);
  EXPECT_EQ(held.holder[0] & kRecordFlagSingularRelations, kRecordFlagSingularRelations);
  EXPECT_EQ(held.holder[0] & kRecordFlagPatternClass, 0) << "one singular point: no class";
  EXPECT_EQ(extended->referenceType[0], 1);
  EXPECT_EQ(extended->referenceType[1], 0);
  ASSERT_EQ(extended->minutiaCount, 3);
  // Straight up from the first two minutiae (180), straight left from the third (120).
  EXPECT_EQ(extended->halvedDistance[0][0], 30);
  EXPECT_EQ(extended->relativeDirection[0][0], 180 - 30);
  EXPECT_EQ(extended->relativeDirection[0][1], (180 - 200 + 240) % 240);
  EXPECT_EQ(extended->relativeDirection[0][2], 120);
  EXPECT_EQ(extended->minutiaType[0], kMinutiaBifurcation) << "distance 61 is not near";
  EXPECT_EQ(extended->minutiaType[1], kMinutiaNearSingular);
}

TEST(ExtendedRecord, ReferencePointsAndPatternClass) {
  struct Case {
    int first;
    int second;
    int referenceA;
    int referenceB;
    int patternClass;
  };
  const Case cases[] = {
      {kSingularCore, kSingularDelta, 1, 0, 3},
      {kSingularDelta, kSingularDelta, 0, 0, 6},
      {kSingularDelta, kSingularDoubleCore, 2, 0, 5},
      {kSingularDoubleCore, kSingularCore, 1, 2, 2},
      {kSingularCore, kSingularCore, 1, 1, 1},
      {kSingularDoubleCore, kSingularDoubleCore, 2, 2, 4},
      {kSingularOther, kSingularCore, 1, 0, 6},
  };
  for (const Case& test : cases) {
    auto feature = EmptyFeature();
    AddSingular(*feature, 50, 50, 0, test.first);
    AddSingular(*feature, 50, 110, 0, test.second);
    AddMinutia(*feature, 200, 50, 0, 0, 255);
    Held held = Hold(*feature);
    const auto extended = Extend(held);
    EXPECT_EQ(extended->referenceType[0], test.referenceA);
    EXPECT_EQ(extended->referenceType[1], test.referenceB);
    EXPECT_EQ(extended->patternClass, test.patternClass);
    EXPECT_EQ(extended->classDistance, 30);
    EXPECT_EQ((held.holder[0] & kRecordFlagSingularRelations) != 0, test.referenceA != 0);
  }
  EXPECT_EQ(ComputePatternClass(3, 1, 1), 0);
  EXPECT_EQ(ComputePatternClass(2, 3, 1), 3);
}

TEST(ExtendedRecord, KeepsEightyMinutiaeAndFourSingularPoints) {
  auto feature = RandomFeature(5, 120);
  feature->singularCount = 0;
  for (int i = 0; i < 6; ++i) AddSingular(*feature, 10 * i, 20, 3, kSingularDelta);
  Held held = Hold(*feature);
  int minutiae = 0;
  int singulars = 0;
  held.length = ExtendFeatureRecord(held.holder, static_cast<std::size_t>(held.length), &minutiae,
                                    &singulars);
  EXPECT_EQ(minutiae, 80);
  EXPECT_EQ(singulars, 4);
  EXPECT_EQ(FPAlgGetMinutiaCount(held.holder.data()), 80);
  EXPECT_EQ(held.holder[0] & kRecordFlagSingularRelations, 0) << "deltas are no reference";

  // The plain reader sees the same minutiae, singular points and map as the extended one.
  auto plain = EmptyFeature();
  ExtendedFeature extended;
  ASSERT_GT(DecodeFeatureRecord(std::span(held.holder).first(held.length), *plain), 0);
  ASSERT_EQ(DecodeExtendedRecord(std::span(held.holder).first(held.length), extended), held.length);
  ASSERT_EQ(plain->minutiaCount, extended.minutiaCount);
  for (int i = 0; i < plain->minutiaCount; ++i) {
    EXPECT_EQ(plain->minutiaX[i], extended.minutiaX[i]);
    EXPECT_EQ(plain->minutiaY[i], extended.minutiaY[i]);
    EXPECT_EQ(plain->minutiaType[i], extended.minutiaType[i]);
  }
  EXPECT_EQ(plain->singularCount, extended.singularCount);
  EXPECT_EQ(plain->mapColumns, extended.mapColumns);
  for (int r = 0; r < plain->mapRows; ++r) {
    for (int c = 0; c < plain->mapColumns; ++c) ASSERT_EQ(plain->map[r][c], extended.map[r][c]);
  }
}

TEST(ExtendedRecord, LeavesRecordsItCannotExtend) {
  // No singular point.
  Held stripped = Hold(*[] {
    auto f = RandomFeature(9, 30);
    f->singularCount = 0;
    return f;
  }());
  const Bytes strippedBytes = stripped.holder;
  EXPECT_EQ(ExtendFeatureRecord(stripped.holder, static_cast<std::size_t>(stripped.length), nullptr,
                                nullptr),
            stripped.length);
  EXPECT_EQ(stripped.holder, strippedBytes);

  // A holder without room for the extension.
  auto feature = RandomFeature(4, 50);
  AddSingular(*feature, 30, 30, 0, kSingularCore);
  Held full = Hold(*feature);
  Bytes tight(full.holder.begin(), full.holder.begin() + full.length);
  const Bytes tightBefore = tight;
  EXPECT_EQ(ExtendFeatureRecord(tight, tight.size(), nullptr, nullptr), full.length);
  EXPECT_EQ(tight, tightBefore);

  // A record cut off before its known end.
  Bytes cut = full.holder;
  EXPECT_EQ(ExtendFeatureRecord(cut, static_cast<std::size_t>(full.length - 1), nullptr, nullptr),
            kStatusMalformedRecord);
  EXPECT_EQ(cut, full.holder);
}

TEST(ExtendedRecord, ExtendingTwiceGivesTheSameRecord) {
  for (unsigned seed = 20; seed < 40; ++seed) {
    auto feature = RandomFeature(seed, 60);
    AddSingular(*feature, 150, 150, 10, kSingularCore);
    Held held = Hold(*feature);
    Extend(held);
    const Bytes once(held.holder.begin(), held.holder.begin() + held.length);
    Extend(held);
    EXPECT_EQ(Bytes(held.holder.begin(), held.holder.begin() + held.length), once) << seed;
    EXPECT_EQ(MeasureFeatureRecord(once), static_cast<int>(once.size()));
  }
}

}  // namespace
}  // namespace fp
