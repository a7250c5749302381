#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "algorithm/extraction/extraction_pipeline.h"
#include "algorithm/extraction/majority_smooth.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"
#include "tests/printgen/print_generator.h"

namespace fp {
namespace {

// A generated impression of width x height pixels, row-major.
std::vector<std::uint8_t> Print(int width = 256, int height = 288, std::uint64_t seed = 3) {
  return printgen::GenerateImpression(seed, 0, width, height).pixels;
}

// Each pixel repeated twice across and twice down.
std::vector<std::uint8_t> Doubled(const std::vector<std::uint8_t>& image, int width, int height) {
  std::vector<std::uint8_t> doubled(image.size() * 4);
  for (int y = 0; y < 2 * height; ++y) {
    for (int x = 0; x < 2 * width; ++x) {
      doubled[static_cast<std::size_t>(y) * 2 * width + x] =
          image[static_cast<std::size_t>(y / 2) * width + x / 2];
    }
  }
  return doubled;
}

class ExtractFeatureTest : public testing::Test {
 protected:
  void TearDown() override { SetSensorResolution(kDefaultResolution); }

  // Extracts at the given resolution; stages keeps each stage's image.
  int Extract(int dpi, int width, int height, std::vector<std::uint8_t>& image,
              const FPAlgContext& context) {
    SetSensorResolution(dpi);
    record.assign(kRecordHolderSize, 0);
    recordLength = -1;
    stages.clear();
    return ExtractFeature(width, height, image, record, recordLength, &context,
                          [this](std::string_view stage, const Image& stageImage) {
                            stages.insert_or_assign(std::string(stage), stageImage);
                          });
  }

  std::vector<std::uint8_t> record;
  int recordLength = -1;
  std::map<std::string, Image> stages;
};

TEST_F(ExtractFeatureTest, RefusesResolutionsAndSizesOutsideTheirRanges) {
  struct Case {
    int dpi, width, height;
    bool refused;
    int result;
  };
  for (const Case& c : {
           Case{49, 256, 288, true, kExtractBadResolution},
           Case{5001, 256, 288, true, kExtractBadResolution},
           Case{50, 20, 20, false, 0},      // 200 x 200 at 500 dpi
           Case{5000, 256, 288, false, 0},  // 25 x 28
           Case{500, 15, 100, true, kExtractBadSize},
           Case{1000, 256, 31, true, kExtractBadSize},  // 15.5 rows truncate to 15
           Case{500, 16, 100, false, 0},
           Case{500, 2049, 20, true, kExtractBadSize},
           Case{500, 2048, 20, false, 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.width << " x " << c.height);
    std::vector<std::uint8_t> image = Print(c.width, c.height);
    const std::vector<std::uint8_t> original = image;
    const int result = Extract(c.dpi, c.width, c.height, image, DefaultContext());
    if (c.refused) {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(image, original);
      EXPECT_EQ(recordLength, -1);
    } else {
      EXPECT_TRUE(result == kExtractAccepted || result == kExtractUnclear) << result;
      EXPECT_GE(recordLength, static_cast<int>(kRecordHeaderSize));
    }
  }
  std::vector<std::uint8_t> image = Print();
  int length = 0;
  EXPECT_EQ(ExtractFeature(256, 288, image, record, length, nullptr), kExtractNullContext);
}

TEST_F(ExtractFeatureTest, WorksAt500DpiAndWritesBackByPixelDuplication) {
  const std::vector<std::uint8_t> print = Print();
  std::vector<std::uint8_t> image = Doubled(print, 256, 288);
  Extract(1000, 512, 576, image, DefaultContext());
  const Image& resampled = stages["resampled"];
  ASSERT_EQ(resampled.width(), 256);
  ASSERT_EQ(resampled.height(), 288);
  EXPECT_TRUE(std::equal(print.begin(), print.end(), resampled.pixels().begin()));

  std::vector<std::uint8_t> direct = print;
  Extract(500, 256, 288, direct, DefaultContext());
  EXPECT_EQ(image, Doubled(direct, 256, 288));
}

TEST_F(ExtractFeatureTest, MarksOnlyTheMinutiaeThatTheRecordKeeps) {
  for (const int kept : {0, 3, 1024}) {
    SCOPED_TRACE(kept);
    FPAlgContext context = DefaultContext();
    context.maxMinutiae = kept;
    std::vector<std::uint8_t> image = Print();
    Extract(500, 256, 288, image, context);
    DecodedFeature feature;
    ASSERT_GT(DecodeFeatureRecord(std::span(record).first(recordLength), feature), 0);
    ASSERT_EQ(feature.minutiaCount, std::min(kept, feature.minutiaCount));
    if (kept > 0) {
      ASSERT_GT(feature.minutiaCount, 0);
    }
    Image expected = stages["cleaned"];
    for (int i = 0; i < feature.minutiaCount; ++i) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (expected.contains(feature.minutiaX[i] + dx, feature.minutiaY[i] + dy)) {
            expected.at(feature.minutiaX[i] + dx, feature.minutiaY[i] + dy) = 0;
          }
        }
      }
    }
    EXPECT_TRUE(std::equal(image.begin(), image.end(), expected.pixels().begin()));
  }
}

TEST_F(ExtractFeatureTest, UnclearImageStillGetsItsRecordAndProcessedImage) {
  std::vector<std::uint8_t> image(256 * 288, 200);  // no ridges: no finger area at all
  const std::vector<std::uint8_t> original = image;
  EXPECT_EQ(Extract(500, 256, 288, image, DefaultContext()), kExtractUnclear);
  EXPECT_EQ(stages["mean_clarity"].at(0, 0), 255);
  EXPECT_GE(recordLength, static_cast<int>(kRecordHeaderSize));
  EXPECT_NE(image, original);

  FPAlgContext raw = DefaultContext();
  raw.rawResult = 1;
  std::vector<std::uint8_t> ridges = Print();
  const int clarity = Extract(500, 256, 288, ridges, raw);
  EXPECT_EQ(clarity, stages["mean_clarity"].at(0, 0));
  EXPECT_LT(clarity, 255);
}

TEST_F(ExtractFeatureTest, RecordTooLargeForItsHolderIsRefusedWithoutOverrun) {
  // Two rows of eight prints: the orientation map alone outgrows the holder.
  constexpr int kWidth = 8 * 256;
  constexpr int kHeight = 2 * 288;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(kWidth) * kHeight);
  for (int tile = 0; tile < 16; ++tile) {
    const std::vector<std::uint8_t> print = Print(256, 288, 10 + tile);
    for (int y = 0; y < 288; ++y) {
      std::copy_n(print.begin() + y * 256, 256,
                  image.begin() + (tile / 8 * 288 + y) * kWidth + tile % 8 * 256);
    }
  }
  EXPECT_EQ(Extract(500, kWidth, kHeight, image, DefaultContext()), kExtractRecordTooLarge);
  EXPECT_EQ(recordLength, -1);
}

TEST_F(ExtractFeatureTest, EveryStageRunsOnlyWhenItsSwitchIsOn) {
  std::vector<std::uint8_t> image = Print(128, 128);
  FPAlgContext context = DefaultContext();
  Extract(500, 128, 128, image, context);
  EXPECT_TRUE(stages.contains("iterated") && stages.contains("filtered") &&
              stages.contains("quality_map"));

  context.orientSmoothPasses = 0;
  context.dirLevelBase = 0;
  context.dirLevelCount = 0;
  context.adaptiveBinarize = 0;
  image = Print(128, 128);
  Extract(500, 128, 128, image, context);
  EXPECT_FALSE(stages.contains("iterated") || stages.contains("filtered") ||
               stages.contains("quality_map"));
  // Binarised once: the first binarisation goes straight to the majority smoothing.
  EXPECT_EQ(stages["binary"], MajoritySmooth(stages["first_binary"]));
}

}  // namespace
}  // namespace fp
