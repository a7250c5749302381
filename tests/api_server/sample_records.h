// Small plain feature records for the tests: flags, quality, origin, minutiae count and words.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fp::api::testing {

// A record of `minutiae` 4-byte words with the origin bytes given (2 to 4).
// The default origin is (0, 0): x + 2048 in bits 23-12, y + 2048 in bits 11-0.
inline std::vector<std::uint8_t> PlainRecord(int minutiae, std::uint8_t quality = 60,
                                             std::uint8_t byte2 = 0x00, std::uint8_t byte3 = 0x88,
                                             std::uint8_t byte4 = 0x80) {
  std::vector<std::uint8_t> record = {
      0, quality, byte2, byte3, byte4, std::uint8_t(minutiae), std::uint8_t(minutiae >> 8)};
  for (int i = 0; i < minutiae; ++i) {
    for (const int b : {i * 13, i, i * 3, 0x10}) record.push_back(std::uint8_t(b));
  }
  return record;
}

// The length the header claims, when the bytes hold it, as the engine's reader measures such
// records.
inline std::optional<std::size_t> HeaderLength(std::span<const std::uint8_t> record) {
  if (record.size() < 7) return std::nullopt;
  const std::size_t length = 7 + 4 * std::size_t(record[5] | record[6] << 8);
  if (length > record.size()) return std::nullopt;
  return length;
}

}  // namespace fp::api::testing
