// Base64 with the standard alphabet and '=' padding, no line breaks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fp {

// The text of the bytes: 4 characters for every 3 bytes, an empty text for no bytes.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Room that Base64DecodeInto needs for a text of `textLength` characters.
constexpr std::size_t Base64DecodedRoom(std::size_t textLength) { return 3 * (textLength / 4) + 1; }

// Decodes `text` into `out`, which must hold Base64DecodedRoom(text.size()) bytes.
// Returns the number of decoded bytes, or -1 with out[0] cleared when the length is not a
// multiple of 4, the text is empty or holds a character outside the alphabet. Decoding stops
// after the first group that holds padding; that group's leftover bits are written as they are
// (not counted), followed by a zero byte. Without padding a zero byte follows the last byte.
int Base64DecodeInto(std::string_view text, std::span<std::uint8_t> out);

}  // namespace fp
