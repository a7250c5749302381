// Runs the extraction on the reference prints and compares the checksum of every stage's image
// with the expected one. Needs FP_PRINTS_DIR (a folder of print sets, each with a `dpi` file,
// FINGER_IMPRESSION.pgm images and expected/stages.txt); skipped without it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "algorithm/extraction/extraction_pipeline.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"
#include "tests/algorithm/prints/crc32.h"
#include "tests/printgen/pgm.h"

namespace fp {
namespace {

// Each name is a folder under FP_PRINTS_DIR. The test visits them in this order and reads a
// separate dpi file for each.
constexpr const char* kPrintSets[] = {"sensor_easy", "sensor_hard", "large", "large_569dpi"};

struct ExpectedStages {
  std::string image;
  // A vector rather than a map, since the file's stage order decides which difference counts as
  // the first.
  std::vector<std::pair<std::string, std::string>> stages;  // name, checksum or number
};

// Parses lines of an image name followed by name=value words. A file that cannot be opened gives
// an empty vector, which the test turns into a failure.
std::vector<ExpectedStages> ReadStages(const std::string& path) {
  std::vector<ExpectedStages> all;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    ExpectedStages expected;
    // A blank line has no first word and is passed over.
    if (!(fields >> expected.image)) {
      continue;
    }
    for (std::string pair; fields >> pair;) {
      const auto equals = pair.find('=');
      expected.stages.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    all.push_back(std::move(expected));
  }
  return all;
}

std::string Hex(std::uint32_t value) {
  // Eight hex digits and the terminating zero.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Extracts one print and answers each stage's checksum (the mean clarity as a number).
std::map<std::string, std::string> StageChecksums(const printgen::GreyImage& picture,
                                                  const FPAlgContext& context) {
  std::map<std::string, std::string> actual;
  // Collects the results while the extraction runs. The stage name is copied into the key because
  // a string_view does not own its text. A stage reported twice keeps its last value.
  const StageObserver observer = [&](std::string_view stage, const Image& image) {
    actual[std::string(stage)] = stage == "mean_clarity" ? std::to_string(image.at(0, 0))
                                                         : Hex(prints::Crc32(image.pixels()));
  };
  // The extraction gets its own copy of the pixels, so the picture stays as it was read.
  std::vector<std::uint8_t> image = picture.pixels;
  std::vector<std::uint8_t> record(kRecordHolderSize);
  int length = 0;
  ExtractFeature(picture.width, picture.height, image, record, length, &context, observer);
  return actual;
}

TEST(StageChecksums, EveryStageOfEveryPrintMatches) {
  const char* root = std::getenv("FP_PRINTS_DIR");
  if (root == nullptr) {
    GTEST_SKIP() << "FP_PRINTS_DIR is not set";
  }
  const FPAlgContext context = DefaultContext();
  std::vector<std::string> stageOrder;
  std::map<std::string, int> matches;
  std::map<std::string, int> firstDifferences;
  int prints = 0;
  for (const char* set : kPrintSets) {
    const std::string folder = std::string(root) + "/" + set;
    // Stays 0 when the dpi file is missing or holds no number, so the assertion below catches
    // both.
    int dpi = 0;
    std::ifstream(folder + "/dpi") >> dpi;
    ASSERT_GT(dpi, 0) << folder;
    // The resolution is not part of the context passed along, so it has to be set before the set's
    // first extraction.
    SetSensorResolution(dpi);
    const auto expected = ReadStages(folder + "/expected/stages.txt");
    ASSERT_FALSE(expected.empty()) << folder;
    for (const ExpectedStages& print : expected) {
      const auto picture = printgen::ReadPgm(folder + "/" + print.image + ".pgm");
      ASSERT_TRUE(picture.has_value()) << print.image;
      auto actual = StageChecksums(*picture, context);
      ++prints;
      std::string first;
      for (const auto& [stage, checksum] : print.stages) {
        // emplace succeeds only when a name is new, so stageOrder lists each stage once, and a
        // stage that matches nowhere still gets its row with 0.
        if (matches.emplace(stage, 0).second) {
          stageOrder.push_back(stage);
        }
        // A stage that was not reported reads as an empty string here and so differs from its
        // expected checksum.
        if (actual[stage] == checksum) {
          ++matches[stage];
        } else if (first.empty()) {
          first = stage;
        }
      }
      if (!first.empty()) {
        ++firstDifferences[first];
        // Does not end the test, so the remaining prints still enter the table.
        ADD_FAILURE() << set << "/" << print.image << ": first differing stage " << first;
      }
    }
  }
  SetSensorResolution(kDefaultResolution);
  std::printf("%d prints; matching per stage:\n", prints);
  for (const std::string& stage : stageOrder) {
    std::printf("  %-14s %3d matching, first difference of %d\n", stage.c_str(), matches[stage],
                firstDifferences[stage]);
  }
}

}  // namespace
}  // namespace fp
