// What the verification entries make of their inputs before the matcher sees them: texts
// decoded with their lengths, cipher records opened, AID prefixes skipped, and every record
// checked against the bytes it came in.
#pragma once

#include "api_server/record_cipher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fp::api {

inline constexpr std::size_t kMaxBase64RecordText = 10000;

// The length of a plain feature record whose content lies inside the bytes given, or nothing
// (the engine's reader decides; it reads no further than the record's own content, and the
// matcher no further than that).
using RecordMeasure = std::function<std::optional<std::size_t>(std::span<const std::uint8_t>)>;

// The two records to match, each its own copy without an AID prefix.
struct MatchPair {
  std::vector<std::uint8_t> first;
  std::vector<std::uint8_t> second;
};

// Classifies both records, opens cipher records (both length fields tested before either is
// opened) and measures plain ones, keeping only their
// own bytes. kOk, kErrRecordBounds or kErrNoMemory.
short PrepareMatch(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                   const RecordCipher& cipher, const RecordMeasure& measure, MatchPair& pair);

// A base64 record text into its bytes: kErrNoMemory above 10000 characters, kErrBase64 when
// it does not decode.
short DecodeBase64Record(std::string_view text, std::vector<std::uint8_t>& bytes);

// Upper-cased and trimmed at both ends, as every hex entry takes its texts.
std::string PrepareHexText(std::string_view text);

// A prepared hex text into its bytes: kErrHex unless it is even-length upper-case hex.
short DecodeHexRecord(std::string_view preparedText, std::vector<std::uint8_t>& bytes);

}  // namespace fp::api
