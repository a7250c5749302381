#include "api_server/algorithm_engine.h"

#include "sample_records.h"

#include <gtest/gtest.h>

namespace fp::api {
namespace {

using testing::PlainRecord;

TEST(AlgorithmEngineTest, RecordFitsOnlyWhenItsContentLiesInsideItsBytes) {
  auto record = PlainRecord(12);
  EXPECT_TRUE(FeatureRecordFits(record));
  record.pop_back();
  EXPECT_FALSE(FeatureRecordFits(record));
  EXPECT_FALSE(FeatureRecordFits(std::vector<std::uint8_t>{0, 60, 0, 0x88}));
  auto claimsMany = PlainRecord(2);
  claimsMany[6] = 0x03;  // 770 minutiae in 15 bytes
  EXPECT_FALSE(FeatureRecordFits(claimsMany));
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
