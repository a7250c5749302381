// Generated fingers through the engine's entry points: each enrols from three impressions,
// verifies its other impressions and is told apart from the other fingers.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "algorithm/fp_algorithm.h"
#include "algorithm/record/context.h"
#include "tests/printgen/pgm.h"
#include "tests/printgen/print_generator.h"

namespace fp::printgen {
namespace {

using Record = std::array<unsigned char, FPALG_RECORD_HOLDER_SIZE>;

struct Context {
  FPAlgContext* context = FPAlgCreate(500, 0);
  ~Context() { FPAlgFree(context); }
};

Record Extract(FPAlgContext* context, GreyImage image) {
  Record record{};
  int length = 0;
  EXPECT_EQ(FPAlgExtract(image.width, image.height, image.pixels.data(), record.data(), &length,
                         nullptr, context),
            FPALG_EXTRACTED);
  EXPECT_GT(FPAlgGetMinutiaCount(record.data()), 10);
  return record;
}

TEST(PrintGenerator, IsSeededAndImpressionsDiffer) {
  const GreyImage first = GenerateImpression(7, 0);
  EXPECT_EQ(first.width, kFingerWidth);
  EXPECT_EQ(first.pixels, GenerateImpression(7, 0).pixels);
  EXPECT_NE(first.pixels, GenerateImpression(7, 1).pixels);
  EXPECT_NE(first.pixels, GenerateImpression(8, 0).pixels);
  const std::string path = ::testing::TempDir() + "printgen_roundtrip.pgm";
  const GreyImage sensor = GenerateImpression(7, 0, 256, 288);
  ASSERT_TRUE(WritePgm(path, sensor));
  const auto read = ReadPgm(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 256);
  EXPECT_EQ(read->height, 288);
  EXPECT_EQ(read->pixels, sensor.pixels);
  std::remove(path.c_str());
}

class GeneratedFingers : public ::testing::TestWithParam<std::array<int, 2>> {};

TEST_P(GeneratedFingers, EnrolVerifyAndAreToldApart) {
  const auto [width, height] = GetParam();
  constexpr int kFingers = 4;
  constexpr int kImpressions = 5;
  Context owner;
  ASSERT_NE(owner.context, nullptr);
  const int threshold = owner.context->matchThreshold;
  std::vector<std::vector<Record>> records(kFingers);
  for (int finger = 0; finger < kFingers; ++finger) {
    for (int impression = 0; impression < kImpressions; ++impression) {
      records[finger].push_back(
          Extract(owner.context, GenerateImpression(100 + finger, impression, width, height)));
    }
  }
  for (int finger = 0; finger < kFingers; ++finger) {
    const unsigned char* three[3] = {records[finger][0].data(), records[finger][1].data(),
                                     records[finger][2].data()};
    Record enrolled{};
    int length = 0;
    ASSERT_EQ(FPAlgMergeTemplate(3, three, enrolled.data(), &length, nullptr, owner.context),
              FPALG_EXTRACTED)
        << "finger " << finger;
    for (int other = 0; other < kFingers; ++other) {
      for (int impression = 3; impression < kImpressions; ++impression) {
        const int score =
            FPAlgMatch(records[other][impression].data(), enrolled.data(), owner.context);
        if (other == finger) {
          EXPECT_GT(score, threshold) << "finger " << finger << " impression " << impression;
        } else {
          EXPECT_LE(score, threshold) << "finger " << finger << " against " << other;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedFingers,
                         ::testing::Values(std::array{kFingerWidth, kFingerHeight},
                                           std::array{256, 288}));

}  // namespace
}  // namespace fp::printgen
