/*
 * Reads the expected results of the real prints as lines of words and turns the records among them
 * into bytes. ReadExpectedRecords builds on ReadExpected and BytesFromHex. A file that cannot be
 * opened gives an empty result, not an error, so callers have to check for that.
 */
#include "tests/algorithm/matching/expected_records.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/hex.h"

namespace fp::testing {

std::optional<std::string> PrintsFolder() {
  const char* folder = std::getenv("FP_PRINTS_DIR");
  // An empty variable counts as not set.
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  return std::string(folder);
}

std::vector<std::vector<std::string>> ReadExpected(const std::string& folder,
                                                   const std::string& set,
                                                   const std::string& file) {
  std::ifstream in(folder + "/" + set + "/expected/" + file);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (!fields.empty()) lines.push_back(std::move(fields));
  }
  return lines;
}

std::map<std::string, std::vector<std::uint8_t>> ReadExpectedRecords(const std::string& folder,
                                                                     const std::string& set) {
  std::map<std::string, std::vector<std::uint8_t>> records;
  for (const std::vector<std::string>& line : ReadExpected(folder, set, "records.txt")) {
    // Shorter lines are skipped. If an image name comes twice, the later line wins.
    if (line.size() >= 4) records[line[0]] = BytesFromHex(line[3]);
  }
  return records;
}

std::vector<std::uint8_t> BytesFromHex(const std::string& text) {
  // Two digits make a byte, and the buffer needs its full size before the decoder fills it.
  std::vector<std::uint8_t> bytes(text.size() / 2);
  HexDecode(text, bytes);
  return bytes;
}

}  // namespace fp::testing
