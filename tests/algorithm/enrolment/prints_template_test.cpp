// Every listed triple of the real prints' expected records merges into its expected template.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "algorithm/enrolment/build_template.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"
#include "common/hex.h"
#include "tests/algorithm/matching/expected_records.h"

namespace fp {
namespace {

TEST(PrintsTemplate, EveryListedTripleMergesAsExpected) {
  const auto folder = testing::PrintsFolder();
  if (!folder) GTEST_SKIP() << "FP_PRINTS_DIR is not set";
  FPAlgContext context = DefaultContext();
  int merged = 0;
  int differing = 0;
  for (const char* set : testing::kPrintSets) {
    const auto records = testing::ReadExpectedRecords(*folder, set);
    const auto lines = testing::ReadExpected(*folder, set, "templates.txt");
    ASSERT_FALSE(lines.empty()) << set;
    for (const auto& line : lines) {
      ASSERT_EQ(line.size(), 4u);
      std::array<std::span<const std::uint8_t>, 3> impressions;
      for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(records.contains(line[i])) << line[i];
        impressions[i] = records.at(line[i]);
      }
      std::vector<std::uint8_t> out(kRecordHolderSize);
      int length = 0;
      const int base = BuildTemplate(impressions, out, &length, &context);
      const std::string got =
          base >= 0 ? HexEncode(std::span(out).first(static_cast<std::size_t>(length)))
                    : std::to_string(base == -1 ? -103 : base);
      ++merged;
      if (got != line[3] && ++differing <= 10) {
        ADD_FAILURE() << set << " " << line[0] << " " << line[1] << " " << line[2] << ":\n  " << got
                      << "\nexpected\n  " << line[3];
      }
    }
  }
  FreeMatchWorkArea(context.matchWork);
  EXPECT_EQ(differing, 0) << "of " << merged;
}

}  // namespace
}  // namespace fp
