// The forms a record takes on the wire: plain (maybe behind an AID prefix) or a cipher record,
// a 32-bit length and the sealed envelope of device code, record length and record.
#pragma once

#include "api_server/record_cipher.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp::api {

inline constexpr std::size_t kRecordRoom = 4000;  // every holder reserves this much
inline constexpr std::size_t kAidPrefixSize = 8;
inline constexpr std::size_t kEnvelopeHeaderSize = 64;
inline constexpr std::size_t kMaxEnvelopeRecord = 5000;
inline constexpr std::int32_t kMinCipherLength = 50;
inline constexpr std::int32_t kMaxCipherLength = 10000;
inline constexpr std::size_t kMaxOpenedEnvelope = 10000;

// A cipher record's length field (50 to 10000) has zero bytes 2 and 3 and byte 1 below 0x80;
// a plain record has its origin there, an AID prefix two letters. Needs 4 bytes.
bool IsCipherRecord(std::span<const std::uint8_t> record);

// The part of a plain record that the matcher reads: from byte 8 behind an "FA" AID prefix.
std::span<const std::uint8_t> WithoutAidPrefix(std::span<const std::uint8_t> record);

// The envelope of `record` (64 + n bytes) for the device code.
std::vector<std::uint8_t> BuildEnvelope(std::int16_t deviceCode,
                                        std::span<const std::uint8_t> record);

// The cipher record of `record`, or nothing when sealing fails.
std::optional<std::vector<std::uint8_t>> MakeCipherRecord(const RecordCipher& cipher,
                                                          std::int16_t deviceCode,
                                                          std::span<const std::uint8_t> record);

// The sealed block of a cipher record: its length field must lie from 50 to 10000 and, since
// every record here has a known length, the block must lie inside it. Empty when it does not.
std::span<const std::uint8_t> SealedBlock(std::span<const std::uint8_t> cipherRecord);

// Opens a cipher record into the record it carries. Returns kOk, kErrRecordBounds or
// kErrNoMemory; `record` holds the record on success.
short OpenCipherRecord(const RecordCipher& cipher, std::span<const std::uint8_t> cipherRecord,
                       std::vector<std::uint8_t>& record);

}  // namespace fp::api
