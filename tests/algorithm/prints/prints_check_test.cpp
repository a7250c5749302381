// The engine against the real prints' expected results. The folder comes from FP_PRINTS_DIR;
// without it every check reports itself skipped. Each expected file of each set is one test,
// which reports how many lines match and the first mismatches. Checks other than the records
// start from the expected records, so that a difference points at one stage.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "algorithm/fp_algorithm.h"
#include "algorithm/record/extended_record.h"
#include "common/hex.h"
#include "tests/algorithm/prints/crc32.h"
#include "tests/printgen/pgm.h"

namespace fp::prints {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Line = std::vector<std::string>;

constexpr int kMismatchesShown = 5;

// An empty variable counts as unset, so that both cases skip.
std::optional<std::string> PrintsFolder() {
  const char* folder = std::getenv("FP_PRINTS_DIR");
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  return std::string(folder);
}

// Splits each line at white space and drops blank lines. A file that cannot be opened gives an
// empty list, which the callers must treat as a failure.
std::vector<Line> ReadLines(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream file(path);
  std::string text;
  while (std::getline(file, text)) {
    std::istringstream words(text);
    Line line;
    for (std::string word; words >> word;) line.push_back(word);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

Bytes FromHex(const std::string& text) {
  Bytes bytes(text.size() / 2);
  HexDecode(text, bytes);
  return bytes;
}

std::string Hex32(std::uint32_t value) {
  // Eight digits and the closing zero. Leading zeros and capitals matter, since the result is
  // compared as text with the expected files.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Where two hex records first differ, for the report.
std::string Difference(const std::string& expected, const std::string& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Steps back to the first digit of the byte, so the excerpts start on a whole byte: a difference
  // at digit 7 is in byte 3, and the excerpt starts at digit 6. It shows up to 24 digits, or 12
  // bytes.
  const std::size_t from = at / 2 * 2;
  std::ostringstream text;
  text << "first difference at byte " << at / 2 << " of " << expected.size() / 2 << " (got "
       << actual.size() / 2 << "): expected ..." << expected.substr(from, 24) << " got ..."
       << actual.substr(from, 24);
  return text.str();
}

// Counts lines and keeps the first mismatches.
class Tally {
 public:
  explicit Tally(std::string file) : file_(std::move(file)) {}

  // Called once per expected line. All mismatches are counted, but only the first kMismatchesShown
  // get into the report.
  void Check(const Line& line, bool same, const std::string& detail) {
    ++lines_;
    if (same) return;
    if (++mismatches_ <= kMismatchesShown) {
      std::string head;
      // Shows three fields at most, because the fourth can be a whole record in hex.
      for (std::size_t i = 0; i < line.size() && i < 3; ++i) head += line[i] + " ";
      report_ += "\n  " + head + "| " + detail;
    }
  }

  // Must be called at the end of each test: mismatches only become a test failure here.
  void Finish() const {
    std::printf("%s: %d of %d lines match\n", file_.c_str(), lines_ - mismatches_, lines_);
    // Without this, a file with no lines would pass with zero mismatches.
    EXPECT_GT(lines_, 0) << file_ << " has no lines";
    EXPECT_EQ(mismatches_, 0) << file_ << ": " << mismatches_ << " of " << lines_
                              << " lines differ; the first:" << report_;
  }

 private:
  std::string file_;
  int lines_ = 0;
  int mismatches_ = 0;
  std::string report_;
};

// Frees the context on every way out of a test, including a failed ASSERT. Copying is ruled out
// because two owners would free the same context.
struct ContextOwner {
  explicit ContextOwner(int dpi) : context(FPAlgCreate(dpi, 0)) {}
  ~ContextOwner() { FPAlgFree(context); }
  ContextOwner(const ContextOwner&) = delete;
  ContextOwner& operator=(const ContextOwner&) = delete;
  FPAlgContext* context;
};

struct Extraction {
  int result = 0;
  std::uint32_t imageChecksum = 0;
  Bytes record;
};

// Puts a record into a zero-filled holder of full size, cutting off what does not fit. FPAlgMatch
// and FPAlgMergeTemplate take bare pointers without a length, so they get a buffer as large as a
// holder.
Bytes Held(const Bytes& record) {
  Bytes held(FPALG_RECORD_HOLDER_SIZE);
  std::copy_n(record.begin(), std::min(record.size(), held.size()), held.begin());
  return held;
}

// Each test runs once per set name. SetUp finds the set's folder and its resolution, and the
// helpers read images and expected files from there.
class PrintSet : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const auto folder = PrintsFolder();
    // A skip or a failed ASSERT in SetUp also keeps the test body from running, so the bodies can
    // rely on set_ and dpi_.
    if (!folder) GTEST_SKIP() << "FP_PRINTS_DIR is not set";
    set_ = *folder + "/" + GetParam();
    std::ifstream dpiFile(set_ + "/dpi");
    ASSERT_TRUE(dpiFile >> dpi_) << "no dpi file in " << set_;
  }

  std::vector<Line> Expected(const std::string& file) const {
    auto lines = ReadLines(set_ + "/expected/" + file);
    // EXPECT is used because ASSERT only works in functions that return nothing. The empty list
    // goes on to the caller, whose tally then fails too.
    EXPECT_FALSE(lines.empty()) << "cannot read " << file;
    return lines;
  }

  // The expected records by image name.
  std::map<std::string, Bytes> ExpectedRecords() const {
    std::map<std::string, Bytes> records;
    for (const Line& line : Expected("records.txt")) {
      // Shorter lines are passed over here. If a name came twice, the later record would win.
      if (line.size() >= 4) records[line[0]] = FromHex(line[3]);
    }
    return records;
  }

  // Reads one image and extracts its record. If the image cannot be read, the test is marked
  // failed and the returned extraction is empty, with result 0.
  Extraction Extract(const std::string& image, FPAlgContext* context) const {
    Extraction extraction;
    auto picture = printgen::ReadPgm(set_ + "/" + image + ".pgm");
    EXPECT_TRUE(picture.has_value()) << "cannot read " << image;
    if (!picture) return extraction;
    Bytes record(FPALG_RECORD_HOLDER_SIZE);
    int length = 0;
    extraction.result = FPAlgExtract(picture->width, picture->height, picture->pixels.data(),
                                     record.data(), &length, nullptr, context);
    // Taken after the extraction, which works in the picture's own pixels, so this is the checksum
    // of the processed image and not of the file. Moving it before the call would change the
    // value.
    extraction.imageChecksum = Crc32(picture->pixels);
    // The length is held within the holder's size before the cast, so a negative value cannot turn
    // into a huge one. If the extraction sets no length, the record is empty.
    record.resize(static_cast<std::size_t>(std::clamp(length, 0, int{FPALG_RECORD_HOLDER_SIZE})));
    extraction.record = record;
    return extraction;
  }

  std::string set_;
  int dpi_ = 0;
};

TEST_P(PrintSet, Records) {
  ContextOwner owner(dpi_);
  Tally tally(std::string(GetParam()) + "/records.txt");
  for (const Line& line : Expected("records.txt")) {
    // A line with the wrong number of fields ends the test at once, before the tally is printed.
    ASSERT_EQ(line.size(), 4u);
    const Extraction got = Extract(line[0], owner.context);
    const std::string hex = HexEncode(got.record);
    // Collects every part that differs: result, image checksum and record. An empty detail
    // therefore means that the line matches.
    std::string detail;
    if (std::to_string(got.result) != line[1])
      detail += "result " + std::to_string(got.result) + "; ";
    if (Hex32(got.imageChecksum) != line[2])
      detail += "image checksum " + Hex32(got.imageChecksum) + "; ";
    if (hex != line[3]) detail += Difference(line[3], hex);
    tally.Check(line, detail.empty(), detail);
  }
  tally.Finish();
}

TEST_P(PrintSet, Extended) {
  const auto records = ExpectedRecords();
  Tally tally(std::string(GetParam()) + "/extended.txt");
  for (const Line& line : Expected("extended.txt")) {
    ASSERT_EQ(line.size(), 2u);
    const auto found = records.find(line[0]);
    ASSERT_NE(found, records.end()) << line[0];
    Bytes holder = Held(found->second);
    // The record is extended in place: the call gets the full holder and, separately, how much of
    // it the record fills.
    const int length = ExtendFeatureRecord(holder, found->second.size(), nullptr, nullptr);
    // A negative result leaves an empty holder, which then counts as a mismatch.
    holder.resize(static_cast<std::size_t>(std::max(length, 0)));
    const std::string hex = HexEncode(holder);
    tally.Check(line, hex == line[1], Difference(line[1], hex));
  }
  tally.Finish();
}

TEST_P(PrintSet, Scores) {
  const auto records = ExpectedRecords();
  ContextOwner owner(dpi_);
  Tally tally(std::string(GetParam()) + "/scores.txt");
  for (const Line& line : Expected("scores.txt")) {
    ASSERT_EQ(line.size(), 3u);
    // A name that is not among the expected records makes at() throw, which fails the test.
    const Bytes probe = Held(records.at(line[0]));
    const Bytes gallery = Held(records.at(line[1]));
    const int score = FPAlgMatch(probe.data(), gallery.data(), owner.context);
    tally.Check(line, std::to_string(score) == line[2], "score " + std::to_string(score));
  }
  tally.Finish();
}

TEST_P(PrintSet, Templates) {
  const auto records = ExpectedRecords();
  ContextOwner owner(dpi_);
  Tally tally(std::string(GetParam()) + "/templates.txt");
  for (const Line& line : Expected("templates.txt")) {
    ASSERT_EQ(line.size(), 4u);
    // These holders must outlive the merge, since the pointers below refer to their bytes.
    const std::array held = {Held(records.at(line[0])), Held(records.at(line[1])),
                             Held(records.at(line[2]))};
    const unsigned char* three[3] = {held[0].data(), held[1].data(), held[2].data()};
    Bytes out(FPALG_RECORD_HOLDER_SIZE);
    int length = 0;
    const int result = FPAlgMergeTemplate(3, three, out.data(), &length, nullptr, owner.context);
    std::string got = std::to_string(result);
    // Only result 1 yields a record to compare. Otherwise the result number itself is compared
    // with the fourth field, so an expected refusal such as -103 can match.
    if (result == 1) {
      out.resize(static_cast<std::size_t>(std::clamp(length, 0, int{FPALG_RECORD_HOLDER_SIZE})));
      got = HexEncode(out);
    }
    tally.Check(line, got == line[3],
                line[3] == "-103" || result != 1 ? "result " + got.substr(0, 40)
                                                 : Difference(line[3], got));
  }
  tally.Finish();
}

TEST_P(PrintSet, Profiles) {
  Tally tally(std::string(GetParam()) + "/profiles.txt");
  for (const Line& line : Expected("profiles.txt")) {
    ASSERT_EQ(line.size(), 6u);
    // A new context for each line, so that the profile set for one line does not carry over to the
    // next.
    ContextOwner owner(dpi_);
    ASSERT_EQ(FPAlgSetParameter(ALGPARAM_DEVICE_PROFILE, std::stoi(line[0]), owner.context), 0);
    const Extraction first = Extract(line[1], owner.context);
    const Extraction second = Extract(line[3], owner.context);
    // Matching gets the padded holders, while the checksums below cover only the records' own
    // bytes.
    Bytes a = Held(first.record);
    Bytes b = Held(second.record);
    const int score = FPAlgMatch(a.data(), b.data(), owner.context);
    const std::string firstSum = Hex32(Crc32(first.record));
    const std::string secondSum = Hex32(Crc32(second.record));
    std::string detail;
    if (firstSum != line[2]) detail += line[1] + " record checksum " + firstSum + "; ";
    if (secondSum != line[4]) detail += line[3] + " record checksum " + secondSum + "; ";
    if (std::to_string(score) != line[5]) detail += "similarity " + std::to_string(score);
    tally.Check(line, detail.empty(), detail);
  }
  tally.Finish();
}

// The folder name of a set also names its tests, as in Sets/PrintSet.Records/large.
INSTANTIATE_TEST_SUITE_P(Sets, PrintSet,
                         ::testing::Values("sensor_easy", "sensor_hard", "large", "large_569dpi"),
                         [](const auto& set) { return std::string(set.param); });

}  // namespace
}  // namespace fp::prints
