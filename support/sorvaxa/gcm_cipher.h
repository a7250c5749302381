// AES-256-GCM records over CNG: nonce (12 bytes), cipher text, tag (16 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fp::sorvaxa {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kRecordOverhead = kNonceSize + kTagSize;
// Larger inputs are refused, so that every length stays far inside a 32-bit int.
inline constexpr std::size_t kMaxInputSize = 64u << 20;

enum class CipherStatus { kOk, kAuthFailed, kProviderFailed };

// The record of `plain`; `record` holds exactly plain.size() + kRecordOverhead bytes.
CipherStatus SealRecord(std::span<const std::uint8_t> plain, std::string_view keyText,
                        std::string_view ivText, std::span<std::uint8_t> record);

// The plain text of `record`; `plain` holds exactly record.size() - kRecordOverhead bytes and
// is zeroed unless the record authenticates.
CipherStatus OpenRecord(std::span<const std::uint8_t> record, std::string_view keyText,
                        std::string_view ivText, std::span<std::uint8_t> plain);

}  // namespace fp::sorvaxa
