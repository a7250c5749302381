// The C entry points: argument checks, the process-wide resolution, and records that do not fit
// or do not read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithm/fp_algorithm.h"
#include "algorithm/record/context.h"
#include "tests/printgen/print_generator.h"

namespace fp {
namespace {

// Creating the context also sets the process-wide resolution to 500, so a value left by an earlier
// test does not carry over.
struct Owner {
  FPAlgContext* context = FPAlgCreate(500, 0);
  ~Owner() { FPAlgFree(context); }
};

// The three contexts are alive together, which shows that the resolution belongs to the process
// and not to each context.
TEST(EntryPoints, ResolutionIsProcessWideAndTheLastCreationWins) {
  FPAlgContext* first = FPAlgCreate(381, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SensorResolution(), 381);
  FPAlgContext* second = FPAlgCreate(0, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(SensorResolution(), 381) << "0 keeps the resolution";
  FPAlgContext* third = FPAlgCreate(500, 7);
  EXPECT_EQ(SensorResolution(), 500);
  // The 7 passed as second argument leaves no trace in the context.
  EXPECT_EQ(*third, DefaultContext());
  for (FPAlgContext* context : {first, second, third}) EXPECT_EQ(FPAlgFree(context), 0);
  EXPECT_EQ(FPAlgFree(nullptr), FPALG_NULL_POINTER);
}

TEST(EntryPoints, RefuseNullArguments) {
  unsigned char record[FPALG_RECORD_HOLDER_SIZE] = {};
  unsigned char image[32 * 32] = {};
  // Both start at -1 so that a write can be told from no write: the refused extraction sets the
  // quality to 0 but leaves the length alone.
  int length = -1;
  int quality = -1;
  EXPECT_EQ(FPAlgSetParameter(ALGPARAM_MATCH_THRESHOLD, 1, nullptr), FPALG_NULL_CONTEXT);
  EXPECT_EQ(FPAlgExtract(32, 32, image, record, &length, &quality, nullptr), FPALG_EXTRACT_FAILED);
  EXPECT_EQ(quality, 0);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(FPAlgMatch(record, record, nullptr), FPALG_MATCH_FAILED);
  const unsigned char* three[3] = {record, record, record};
  EXPECT_EQ(FPAlgMergeTemplate(3, three, record, &length, nullptr, nullptr), FPALG_MERGE_FAILED);

  FPAlgContext* context = FPAlgCreate(0, 0);
  ASSERT_NE(context, nullptr);
  // From here on the context is valid, so each refusal must come from the one argument that is
  // wrong in the call.
  EXPECT_EQ(FPAlgExtract(32, 32, nullptr, record, &length, nullptr, context), FPALG_EXTRACT_FAILED);
  EXPECT_EQ(FPAlgExtract(32, 32, image, record, nullptr, nullptr, context), FPALG_EXTRACT_FAILED);
  // Both sizes are negative because their product is positive, 1024; a check of the product alone
  // would accept them.
  EXPECT_EQ(FPAlgExtract(-32, -32, image, record, &length, nullptr, context), FPALG_EXTRACT_FAILED);
  EXPECT_EQ(FPAlgMatch(nullptr, record, context), FPALG_MATCH_FAILED);
  EXPECT_EQ(FPAlgMergeTemplate(2, three, record, &length, nullptr, context), FPALG_MERGE_FAILED);
  const unsigned char* withNull[3] = {record, nullptr, record};
  EXPECT_EQ(FPAlgMergeTemplate(3, withNull, record, &length, nullptr, context), FPALG_MERGE_FAILED);
  EXPECT_EQ(FPAlgMergeTemplate(3, three, nullptr, &length, nullptr, context), FPALG_MERGE_FAILED);
  EXPECT_EQ(FPAlgGetMinutiaCount(nullptr), 0);
  // The count is stored low byte first in bytes 5 and 6: 0x2C is 44, plus 1 times 256, makes 300.
  record[5] = 0x2C;
  record[6] = 0x01;
  EXPECT_EQ(FPAlgGetMinutiaCount(record), 300);
  EXPECT_EQ(FPAlgFree(context), 0);
}

// A holder of the usual size followed by guard bytes.
struct GuardedHolder {
  // A write of up to 64 bytes past the holder lands in the guard, where GuardIntact sees any byte
  // that no longer holds 0xA5.
  static constexpr std::size_t kGuard = 64;
  std::vector<unsigned char> bytes =
      std::vector<unsigned char>(FPALG_RECORD_HOLDER_SIZE + kGuard, 0xA5);
  unsigned char* data() { return bytes.data(); }
  bool GuardIntact() const {
    return std::all_of(bytes.end() - kGuard, bytes.end(),
                       [](unsigned char b) { return b == 0xA5; });
  }
};

// Extracts the same large image twice: first with settings under which the record does not fit,
// then with less content and a limit on the minutiae.
TEST(EntryPoints, RecordsTooLargeForTheHolderAreRefused) {
  // Four by four impressions side by side: far more minutiae than a holder takes.
  const printgen::GreyImage tile = printgen::GenerateImpression(3, 0);
  const int width = 4 * tile.width;
  const int height = 4 * tile.height;
  std::vector<unsigned char> image(static_cast<std::size_t>(width) * height);
  // Fills the whole image from the tile, with the remainders repeating it in both directions. It
  // is kept as a lambda because the image has to be restored before the second extraction.
  const auto tileImage = [&] {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        image[static_cast<std::size_t>(y) * width + x] =
            tile.pixels[static_cast<std::size_t>(y % tile.height) * tile.width + x % tile.width];
      }
    }
  };
  tileImage();
  Owner owner;
  ASSERT_EQ(FPAlgSetParameter(kParamRawResult, 1, owner.context), 0) << "accept any clarity";
  GuardedHolder record;
  int length = -1;
  EXPECT_EQ(
      FPAlgExtract(width, height, image.data(), record.data(), &length, nullptr, owner.context),
      FPALG_EXTRACT_FAILED);
  EXPECT_TRUE(record.GuardIntact());
  // A refused extraction must leave the caller's length untouched.
  EXPECT_EQ(length, -1);

  // Without the map and the qualities the same image fits.
  ASSERT_EQ(FPAlgSetParameter(ALGPARAM_RECORD_CONTENT, 2, owner.context), 0);
  ASSERT_EQ(FPAlgSetParameter(kParamMaxMinutiae, 700, owner.context), 0);
  tileImage();  // the extraction left its processed image
  EXPECT_EQ(
      FPAlgExtract(width, height, image.data(), record.data(), &length, nullptr, owner.context),
      FPALG_EXTRACTED);
  EXPECT_GT(FPAlgGetMinutiaCount(record.data()), 100);
  EXPECT_LE(length, FPALG_RECORD_HOLDER_SIZE);
}

TEST(EntryPoints, MalformedRecordsCannotBeComparedOrMerged) {
  Owner owner;
  std::vector<unsigned char> good(FPALG_RECORD_HOLDER_SIZE);
  // Not const, because the extraction writes to the pixels it is given.
  printgen::GreyImage image = printgen::GenerateImpression(5, 0);
  int length = 0;
  ASSERT_EQ(FPAlgExtract(image.width, image.height, image.pixels.data(), good.data(), &length,
                         nullptr, owner.context),
            FPALG_EXTRACTED);
  struct Case {
    const char* what;
    std::vector<unsigned char> record;
  };
  std::vector<unsigned char> tooMany = good;
  // 0x01 plus 4 times 256 is 1025, one more than the limit. The rest of the record stays as
  // extracted, so only the count is wrong.
  tooMany[5] = 0x01;  // 1025 minutiae
  tooMany[6] = 0x04;
  std::vector<unsigned char> cut(FPALG_RECORD_HOLDER_SIZE, 0);
  cut[5] = 0xE8;  // 1000 minutiae of 4 bytes run past the holder's end
  cut[6] = 0x03;
  // The minutia count stays zero here, so it is the map's size and not the minutiae that makes the
  // record unreadable.
  std::vector<unsigned char> wideMap(FPALG_RECORD_HOLDER_SIZE, 0);
  wideMap[0] = 0x04;
  // The byte holds the number of columns less one.
  wideMap[7] = 200;  // 201 columns
  const Case cases[] = {{"count above 1024", tooMany},
                        {"block cut off by the holder's end", cut},
                        {"map wider than 128 blocks", wideMap}};
  for (const Case& test : cases) {
    // Each bad record is tried as probe, as gallery and as the middle one of three to merge,
    // always beside a good record.
    EXPECT_EQ(FPAlgMatch(test.record.data(), good.data(), owner.context), FPALG_MATCH_FAILED)
        << test.what;
    EXPECT_EQ(FPAlgMatch(good.data(), test.record.data(), owner.context), FPALG_MATCH_FAILED)
        << test.what;
    const unsigned char* three[3] = {good.data(), test.record.data(), good.data()};
    GuardedHolder out;
    EXPECT_EQ(FPAlgMergeTemplate(3, three, out.data(), &length, nullptr, owner.context),
              FPALG_MERGE_FAILED)
        << test.what;
  }
  // The good record matched with itself must pass the threshold. This shows that the refusals
  // above were due to the bad records, and that the context still works after them.
  EXPECT_GT(FPAlgMatch(good.data(), good.data(), owner.context), owner.context->matchThreshold);
}

}  // namespace
}  // namespace fp
