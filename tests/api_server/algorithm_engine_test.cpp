#include "api_server/algorithm_engine.h"

#include "sample_records.h"

#include <gtest/gtest.h>

namespace fp::api {
namespace {

using testing::PlainRecord;

TEST(AlgorithmEngineTest, MeasuresOnlyRecordsWhoseContentLiesInsideTheirBytes) {
  const auto record = PlainRecord(12);
  EXPECT_EQ(MeasureRecord(record), record.size());
  auto trailing = record;
  for (int i = 0; i < 9; ++i) trailing.push_back(0xAA);
  EXPECT_EQ(MeasureRecord(trailing), record.size());
  const std::vector<std::uint8_t> cut(record.begin(), record.end() - 1);
  EXPECT_FALSE(MeasureRecord(cut));
  EXPECT_FALSE(MeasureRecord(std::vector<std::uint8_t>{0, 60, 0, 0x88}));
  auto claimsMany = PlainRecord(2);
  claimsMany[6] = 0x03;  // 770 minutiae in 15 bytes
  EXPECT_FALSE(MeasureRecord(claimsMany));
}

TEST(AlgorithmEngineTest, MatchesFromHoldersOfTheirOwn) {
  auto engine = AlgorithmEngine::Create(500);
  ASSERT_TRUE(engine);
  const auto record = PlainRecord(30);
  const int same = engine->Match(record, record);
  EXPECT_GE(same, 0);
  EXPECT_EQ(engine->Match(record, record), same);
  EXPECT_EQ(engine->MinutiaCount(record), 30);
  EXPECT_EQ(engine->SetParameter(200, 40), 0);
}

}  // namespace
}  // namespace fp::api
