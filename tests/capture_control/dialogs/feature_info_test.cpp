/*
 * Checks the record of one capture result: it starts empty, Store fills in the data and counts and
 * marks it changed, and an oversized result is refused with the earlier one left whole.
 */
#include "capture_control/dialogs/feature_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace fp::dialogs {
namespace {

TEST(CFeatureInfo, StartsEmpty) {
  const CFeatureInfo record;
  EXPECT_EQ(record.nDataLen, 0);
  EXPECT_EQ(record.bHasData, 0);
  EXPECT_EQ(record.bChanged, 0);
  EXPECT_TRUE(record.Data().empty());
}

TEST(CFeatureInfo, StoresAResultWithItsCounts) {
  CFeatureInfo record;
  const std::vector<std::uint8_t> data = {1, 2, 3};
  ASSERT_TRUE(record.Store(data, 2, 3, 4));
  EXPECT_EQ(std::vector(record.Data().begin(), record.Data().end()), data);
  EXPECT_EQ(record.gType, 2);
  EXPECT_EQ(record.featureNum, 3);
  EXPECT_EQ(record.pressTimes, 4);
  EXPECT_EQ(record.bChanged, 1);
}

TEST(CFeatureInfo, KeepsNothingOfAResultThatDoesNotFit) {
  CFeatureInfo record;
  const std::vector<std::uint8_t> first = {9, 9};
  ASSERT_TRUE(record.Store(first, 1, 1, 1));
  // One byte over the capacity, with counts unlike the first, so that a partly done Store would
  // show.
  const std::vector<std::uint8_t> large(CFeatureInfo::kCapacity + 1, 7);
  EXPECT_FALSE(record.Store(large, 5, 5, 5));
  EXPECT_EQ(record.nDataLen, 2);
  EXPECT_EQ(record.gType, 1);
  EXPECT_EQ(record.pData[2], 0);
}

}  // namespace
}  // namespace fp::dialogs
