#pragma once
// The real prints' expected results, read from the folder that FP_PRINTS_DIR names.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fp::testing {

// The four sets of prints.
inline const char* const kPrintSets[] = {"sensor_easy", "sensor_hard", "large", "large_569dpi"};

// The folder of the prints, or nothing when FP_PRINTS_DIR is not set.
std::optional<std::string> PrintsFolder();

// The lines of a set's expected file (say "scores.txt"), each split at spaces.
std::vector<std::vector<std::string>> ReadExpected(const std::string& folder,
                                                   const std::string& set, const std::string& file);

// Image name to record bytes, from the set's records.txt.
std::map<std::string, std::vector<std::uint8_t>> ReadExpectedRecords(const std::string& folder,
                                                                     const std::string& set);

std::vector<std::uint8_t> BytesFromHex(const std::string& text);

}  // namespace fp::testing
