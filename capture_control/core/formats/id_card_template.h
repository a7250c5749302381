// Conversion of an ID-card fingerprint template into the system's compact minutiae block.
//
// The card template: byte 0 "C", byte 4 the value 1, bytes 2, 5 and 6 copied into the record,
// byte 19 the minutiae count, three singular-point slots of 3 bytes from byte 22 and a 32-bit
// little-endian word per minutia from byte 31 (x in bits 0-7; y in bits 8-15 with bit 24 as its
// bit 8; the angle in degrees in bits 16-23 with bit 25 as its bit 8).
//
// The 512-byte record: "AUF", 0x12 0x11 0x20, the three copied bytes, 30 bytes 0xFF, the number of
// minutiae read, the number of singular points, the block length L (high byte first), the block,
// zeros, and at byte 511 the CRC-8 of the bytes before it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fp {

inline constexpr std::size_t kIdCardRecordSize = 512;
inline constexpr std::size_t kIdCardBlockOffset = 43;
// The card template bytes that the conversion reads at most: 31 + 4 * 120.
inline constexpr std::size_t kIdCardTemplateReadSize = 511;

// kIdCardConverted, kIdCardBadMark (byte 0), kIdCardBadVersion (byte 4) or kIdCardNoMinutiae.
// Bytes past the end of `cardTemplate` read as 0. `record` is written only on success.
int ConvertIdCardTemplate(std::span<const std::uint8_t> cardTemplate,
                          std::span<std::uint8_t, kIdCardRecordSize> record);

// CRC-8 with the polynomial 0xD5, initial value 0, no reflection and no final XOR.
std::uint8_t Crc8(std::span<const std::uint8_t> bytes);

// The page's operation: base64 of a card template in, base64 of the compact block out.
// kIdCardDecodeFailedText when the text does not decode into 1,400 bytes,
// kIdCardConvertFailedText when the template does not convert.
std::string ConvertIdCardText(std::string_view base64Template);

}  // namespace fp
