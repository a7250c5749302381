#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithm/record/context.h"
#include "algorithm/record/orientation_map_codec.h"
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

Bytes Encode(const DecodedFeature& feature, const FPAlgContext& context = DefaultContext()) {
  Bytes out(kLargestRecordSize);
  const int length = EncodeFeatureRecord(out, feature, context);
  EXPECT_GT(length, 0);
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

// The code bytes of a map, its two size bytes left out.
Bytes MapCodes(const std::vector<std::vector<int>>& rows, int columns) {
  auto feature = EmptyFeature();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      feature->map[r][c] = static_cast<std::uint8_t>(rows[r][c]);
    }
  }
  Bytes out(kLargestRecordSize);
  const int length =
      EncodeOrientationMap(columns, static_cast<int>(rows.size()), feature->map, out);
  EXPECT_GE(length, 2);
  EXPECT_EQ(out[0], columns - 1);
  EXPECT_EQ(out[1], static_cast<int>(rows.size()) - 1);
  return Bytes(out.begin() + 2, out.begin() + std::max(length, 2));
}

TEST(OrientationMapCodec, CodesRowsAsDocumented) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> rows;
    int columns;
    Bytes codes;
  };
  const std::vector<int> empty(8, 255);
  const Case cases[] = {
      {"literal, repeat, deltas",
       {{10, 10, 10, 10, 12, 14, 13, 12}},
       8,
       {0x0A, 0x82, 0xA1, 0xAA, 0x77}},
      {"no repeat after deltas",
       {{40, 45, 50, 55, 60, 40, 40}},
       7,
       {0x28, 0xA1, 0xDD, 0xDD, 0x28, 0x28}},
      {"empty rows between",
       {empty, empty, empty, empty, {5, 255, 255, 255, 255, 255, 255, 255}},
       8,
       {0xE3, 0x05, 0xE0}},
      {"next row has content",
       {{7, 255, 255, 255, 255, 255, 255, 255}, {8, 8, 8, 8, 8, 8, 8, 8}},
       8,
       {0x07, 0xC0, 0x08, 0x86}},
      {"background runs of at most 32, undefined and odd values as literals",
       {[] {
         std::vector<int> row(45, 255);
         row[0] = 10;
         row[41] = 127;
         row[42] = 200;
         row[43] = 120;
         row[44] = 3;
         return row;
       }()},
       45,
       {0x0A, 0xDF, 0xC7, 0x7F, 0x7F, 0x78, 0x03}},
      {"long repeat splits at 32", {std::vector<int>(40, 9)}, 40, {0x09, 0x9F, 0x86}},
      {"deltas wrap around the half turn", {{118, 2, 4, 6, 8}}, 5, {0x76, 0xA1, 0xCA, 0xAA}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(MapCodes(test.rows, test.columns), test.codes) << test.what;
  }
}

TEST(OrientationMapCodec, DecodesWhatItEncodes) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const auto feature = RandomFeature(seed, 0);
    Bytes block(kLargestRecordSize);
    const int length =
        EncodeOrientationMap(feature->mapColumns, feature->mapRows, feature->map, block);
    ASSERT_GT(length, 0);
    int columns = 0;
    int rows = 0;
    std::uint8_t cells[kMaxMapSide][kMaxMapSide];
    ASSERT_EQ(DecodeOrientationMap(std::span(block).first(length), columns, rows, cells), length);
    EXPECT_EQ(columns, feature->mapColumns);
    EXPECT_EQ(rows, feature->mapRows);
    for (int r = 0; r < kMaxMapSide; ++r) {
      for (int c = 0; c < kMaxMapSide; ++c) {
        const bool used = r < rows && c < columns;
        ASSERT_EQ(cells[r][c], used ? feature->map[r][c] : kMapBackground)
            << "seed " << seed << " cell " << r << "," << c;
      }
    }
  }
}

TEST(FeatureRecordCodec, RoundTripsAndReencodesToTheSameBytes) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    const auto feature = RandomFeature(seed, static_cast<int>(seed * 7 % 200));
    const Bytes record = Encode(*feature);
    auto decoded = EmptyFeature();
    ASSERT_EQ(DecodeFeatureRecord(record, *decoded), static_cast<int>(record.size()));
    EXPECT_EQ(MeasureFeatureRecord(record), static_cast<int>(record.size()));
    EXPECT_EQ(RecordMinutiaCount(record), feature->minutiaCount);
    ASSERT_EQ(decoded->minutiaCount, feature->minutiaCount);
    for (int i = 0; i < feature->minutiaCount; ++i) {
      EXPECT_EQ(decoded->minutiaX[i], feature->minutiaX[i]);
      EXPECT_EQ(decoded->minutiaY[i], feature->minutiaY[i]);
      EXPECT_EQ(decoded->minutiaDirection[i], feature->minutiaDirection[i]);
      EXPECT_EQ(decoded->minutiaType[i], feature->minutiaType[i]);
      EXPECT_EQ(decoded->minutiaQuality[i], feature->minutiaQuality[i]);
    }
    ASSERT_EQ(decoded->singularCount, feature->singularCount);
    for (int i = 0; i < feature->singularCount; ++i) {
      EXPECT_EQ(decoded->singularX[i], feature->singularX[i]);
      EXPECT_EQ(decoded->singularY[i], feature->singularY[i]);
      EXPECT_EQ(decoded->singularType[i], feature->singularType[i]);
      EXPECT_EQ(decoded->singularDirection[i], feature->singularDirection[i]);
    }
    EXPECT_EQ(Encode(*decoded), record) << "seed " << seed;
  }
}

TEST(FeatureRecordCodec, OriginAndSelection) {
  const auto origin = [](const Bytes& record) {
    return std::pair{(record[2] | record[3] << 8 | record[4] << 16) >> 12 & 0xFFF,
                     (record[2] | record[3] << 8 | record[4] << 16) & 0xFFF};
  };
  auto singularOnly = EmptyFeature();
  AddSingular(*singularOnly, 10, 20, 0, kSingularCore);
  AddSingular(*singularOnly, 5, 40, 0, kSingularDelta);
  Bytes record = Encode(*singularOnly);
  EXPECT_EQ(origin(record), std::pair(5 + 2048, 20 + 2048));
  auto decoded = EmptyFeature();
  ASSERT_GT(DecodeFeatureRecord(record, *decoded), 0);
  EXPECT_EQ(decoded->singularCount, 2);

  const auto nothing = EmptyFeature();
  EXPECT_EQ(origin(Encode(*nothing)), std::pair(4095, 4095)) << "no point: (2047, 2047)";

  auto far = EmptyFeature();
  AddMinutia(*far, 0, 0, 0, 0, 50);
  AddMinutia(*far, 2048, 5, 0, 0, 50);
  AddMinutia(*far, 2047, 2047, 0, 0, 50);
  EXPECT_EQ(RecordMinutiaCount(Encode(*far)), 2) << "an offset of 2048 is not written";

  // Limits and core selection come from the context.
  auto mixed = EmptyFeature();
  for (int i = 0; i < 5; ++i) AddMinutia(*mixed, i, i, i, 0, 10);
  AddSingular(*mixed, 1, 1, 0, kSingularDelta);
  AddSingular(*mixed, 2, 2, 0, kSingularCore);
  AddSingular(*mixed, 3, 3, 0, kSingularCore);
  FPAlgContext context = DefaultContext();
  context.maxMinutiae = 3;
  context.coresOnly = 1;
  context.maxSingularPoints = 1;
  record = Encode(*mixed, context);
  ASSERT_GT(DecodeFeatureRecord(record, *decoded), 0);
  EXPECT_EQ(decoded->minutiaCount, 3);
  ASSERT_EQ(decoded->singularCount, 1);
  EXPECT_EQ(decoded->singularX[0], 2);
}

TEST(FeatureRecordCodec, QualityFlagFollowsTheQualities) {
  auto feature = EmptyFeature();
  AddMinutia(*feature, 3, 4, 5, 1, 255);
  AddMinutia(*feature, 6, 7, 8, 0, 255);
  const Bytes record = Encode(*feature);
  EXPECT_EQ(record[0] & kRecordFlagMinutiaQuality, 0);
  EXPECT_EQ(record.size(), kRecordHeaderSize + 2 * 4);
  auto decoded = EmptyFeature();
  ASSERT_GT(DecodeFeatureRecord(record, *decoded), 0);
  EXPECT_EQ(decoded->minutiaQuality[0], kNoQuality);
  const Bytes again = Encode(*decoded);
  EXPECT_NE(again[0] & kRecordFlagMinutiaQuality, 0) << "a quality of -1 is stored as 255";
  EXPECT_EQ(again.size(), kRecordHeaderSize + 2 * 5);
  EXPECT_EQ(again.back(), 255);
}

TEST(FeatureRecordCodec, NeverWritesPastASmallHolder) {
  const auto feature = RandomFeature(7, 300);
  const Bytes record = Encode(*feature);
  ASSERT_GT(record.size(), 1000u);
  for (std::size_t size = 0; size < record.size(); size += 13) {
    Bytes out(record.size(), 0xEE);
    EXPECT_EQ(EncodeFeatureRecord(std::span(out).first(size), *feature, DefaultContext()),
              kStatusRecordTooLarge);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(size), out.end(),
                            [](std::uint8_t b) { return b == 0xEE; }));
  }
  Bytes exact(record.size());
  EXPECT_EQ(EncodeFeatureRecord(exact, *feature, DefaultContext()),
            static_cast<int>(record.size()));
}

TEST(FeatureRecordCodec, RefusesRecordsThatAreCutOrOutsideTheLimits) {
  const Bytes record = Encode(*RandomFeature(3, 40));
  auto decoded = EmptyFeature();
  for (std::size_t size = 0; size < record.size(); ++size) {
    ASSERT_EQ(DecodeFeatureRecord(std::span(record).first(size), *decoded), kStatusMalformedRecord)
        << size;
    ASSERT_EQ(MeasureFeatureRecord(std::span(record).first(size)), kStatusMalformedRecord) << size;
  }

  Bytes header(kRecordHeaderSize + 8 * 1025 + 300, 0);
  header[5] = 0x01;  // 1025 minutiae
  header[6] = 0x04;
  EXPECT_EQ(DecodeFeatureRecord(header, *decoded), kStatusMalformedRecord);
  const Bytes manySingular = {kRecordFlagSingularPoints, 0, 0, 0, 0, 0, 0, 65};
  Bytes padded = manySingular;
  padded.resize(600);
  EXPECT_EQ(DecodeFeatureRecord(padded, *decoded), kStatusMalformedRecord);
  Bytes wideMap = {kRecordFlagOrientationMap, 0, 0, 0, 0, 0, 0, 200, 0, 0xE0};
  EXPECT_EQ(DecodeFeatureRecord(wideMap, *decoded), kStatusMalformedRecord);
  wideMap[7] = 127;
  EXPECT_EQ(DecodeFeatureRecord(wideMap, *decoded), static_cast<int>(wideMap.size()));
  EXPECT_EQ(decoded->mapColumns, 128);
}

TEST(FeatureRecordCodec, MendsOddValuesOfCraftedRecords) {
  // One minutia with direction 250, then a 3 x 2 map whose first row's repeat runs over.
  const Bytes record = {
      kRecordFlagOrientationMap, 9, 0, 0, 0, 1, 0, 250, 0, 0, 0, 2, 1, 0x0A, 0x85, 0x0B, 0x81};
  auto decoded = EmptyFeature();
  ASSERT_EQ(DecodeFeatureRecord(record, *decoded), static_cast<int>(record.size()));
  EXPECT_EQ(decoded->minutiaDirection[0], 10);
  EXPECT_EQ(decoded->map[0][2], 10);
  EXPECT_EQ(decoded->map[0][3], kMapBackground) << "the run is cut at the row's end";
  EXPECT_EQ(decoded->map[1][0], 11);
  EXPECT_EQ(decoded->map[1][2], 11);
}

TEST(FeatureRecordCodec, PlainReaderIgnoresExtendedBlocks) {
  const Bytes record = Encode(*RandomFeature(11, 30));
  Bytes extended = record;
  extended[0] |= kRecordFlagSingularRelations | kRecordFlagPatternClass;
  extended.insert(extended.end(), {1, 0});
  extended.insert(extended.end(), 2 * 30, 7);
  extended.insert(extended.end(), {3, 40});
  auto plain = EmptyFeature();
  auto fromExtended = EmptyFeature();
  ASSERT_EQ(DecodeFeatureRecord(record, *plain), static_cast<int>(record.size()));
  ASSERT_EQ(DecodeFeatureRecord(extended, *fromExtended), static_cast<int>(record.size()));
  EXPECT_EQ(Encode(*fromExtended), Encode(*plain));
  EXPECT_EQ(MeasureFeatureRecord(extended), static_cast<int>(extended.size()));
}

}  // namespace
}  // namespace fp
