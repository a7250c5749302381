// Every listed comparison of the real prints' expected records gives its expected similarity.

#include <gtest/gtest.h>

#include <string>

#include "algorithm/matching/match_features.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "tests/algorithm/matching/expected_records.h"

namespace fp {
namespace {

// Runs all sets through one context, so the work area it holds is carried from comparison to
// comparison. Scores are compared as text with the third field of the line.
TEST(PrintsMatch, EveryListedPairScoresAsExpected) {
  const auto folder = testing::PrintsFolder();
  if (!folder) GTEST_SKIP() << "FP_PRINTS_DIR is not set";
  FPAlgContext context = DefaultContext();
  int compared = 0;
  int differing = 0;
  for (const char* set : testing::kPrintSets) {
    const auto records = testing::ReadExpectedRecords(*folder, set);
    const auto lines = testing::ReadExpected(*folder, set, "scores.txt");
    ASSERT_FALSE(lines.empty()) << set;
    for (const auto& line : lines) {
      ASSERT_EQ(line.size(), 3u);
      ASSERT_TRUE(records.contains(line[0]) && records.contains(line[1])) << line[0] << line[1];
      MatchResult result;
      const int status = MatchFeatures(&context, records.at(line[0]), records.at(line[1]), &result);
      // A status of -1 is accepted here, and the score in the result is still compared.
      ASSERT_GE(status, -1) << set << " " << line[0] << " " << line[1];
      ++compared;
      // The count goes up only when the scores differ. The first 20 differences are reported one
      // by one, while the rest only show in the total checked at the end.
      if (std::to_string(result.score) != line[2] && ++differing <= 20) {
        ADD_FAILURE() << set << " " << line[0] << " " << line[1] << ": " << result.score
                      << ", expected " << line[2];
      }
    }
  }
  FreeMatchWorkArea(context.matchWork);
  EXPECT_EQ(differing, 0) << "of " << compared;
}

}  // namespace
}  // namespace fp
