/*
 * Checks what ServerParameters accepts, what it gives back through Get and Settings, and how it
 * queues algorithm pairs. In the first test the rows run in order on one object, so later
 * expectations rest on the values set before them.
 */
#include "api_server/server_parameters.h"

#include "api_server/result_codes.h"

#include <gtest/gtest.h>

namespace fp::api {
namespace {

TEST(ServerParametersTest, SetAndReadBackByGroupAndCode) {
  ServerParameters parameters;
  int value = -1;
  // Nothing has been set yet, so this 7 is the default.
  EXPECT_EQ(parameters.Get(kGroupCapture, kParamMinFeatureNum, value), kOk);
  EXPECT_EQ(value, 7);

  // Setting and reading have separate results because a value can be accepted and still not be
  // readable: group 1, code 300 is set with kOk and then answers kErrAlgorithmUnreadable.
  struct Case {
    int group, code, value;
    short setResult;
    short getResult;
    int readBack;
  } cases[] = {
      {0, 1, 1, kOk, kOk, 1},
      {0, 1, 2, kErrImageSource, kOk, 1},  // refused: the source stays
      {0, 2, -3, kOk, kOk, -3},
      {0, 3, 5, kOk, kOk, 5},
      {0, 4, 1, kOk, kOk, 1},
      {0, 717, kOutputPlain, kOk, kErrParameterCode, 0},
      {0, 9, 1, kErrParameterCode, kErrParameterCode, 0},
      {1, 300, 50, kOk, kErrAlgorithmUnreadable, 0},
      {2, 1, 1, kOk, kErrParameterGroup, 0},
      {2, 7, 1, kOk, kErrParameterGroup, 0},
      {3, 1, 2, kOk, kErrParameterGroup, 0},
      {5, 1, 1, kErrParameterGroup, kErrParameterGroup, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parameters.Set(c.group, c.code, c.value), c.setResult) << c.group << "/" << c.code;
    EXPECT_EQ(parameters.Get(c.group, c.code, value), c.getResult) << c.group << "/" << c.code;
    // `value` is carried from row to row, so the zeros prove that a failed Get overwrites it: the
    // 1 read for code 4 must become 0 in the row for 717.
    EXPECT_EQ(value, c.readBack) << c.group << "/" << c.code;
  }
  const CaptureSettings settings = parameters.Settings();
  EXPECT_TRUE(settings.PlainOutput());
  EXPECT_FALSE(settings.ExtendRecords());  // only exactly 1 extends
  EXPECT_TRUE(settings.OmitAidPrefix());
  EXPECT_FALSE(settings.BuiltInEngine());
  parameters.ClearNoAidPrefix();
  EXPECT_FALSE(parameters.Settings().OmitAidPrefix());
}

TEST(ServerParametersTest, AlgorithmPairsArePendingOnceAndKeptForever) {
  ServerParameters parameters;
  AlgorithmPairs pairs;
  EXPECT_FALSE(parameters.TakePendingAlgorithmPairs(pairs));
  parameters.Set(kGroupAlgorithm, 300, 50);
  parameters.Set(kGroupAlgorithm, 300, 60);
  // Taking hands out the pairs in the order they were set, with both entries for code 300 kept,
  // and clears the pending state.
  ASSERT_TRUE(parameters.TakePendingAlgorithmPairs(pairs));
  EXPECT_EQ(pairs, (AlgorithmPairs{{300, 50}, {300, 60}}));
  EXPECT_FALSE(parameters.TakePendingAlgorithmPairs(pairs));
  parameters.Set(kGroupAlgorithm, 1000, 200);
  ASSERT_TRUE(parameters.TakePendingAlgorithmPairs(pairs));
  // A new pair makes the whole list pending again: the two old pairs and the new one.
  EXPECT_EQ(pairs.size(), 3u);
}

}  // namespace
}  // namespace fp::api
