// Hexadecimal text: two upper-case digits a byte, high nibble first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fp {

std::string HexEncode(std::span<const std::uint8_t> bytes);

// Writes out.size() bytes, byte i from the characters 2i and 2i + 1. Each character "0"-"9"
// or "A"-"F" is shifted in; the first other one (a lower-case letter, or the end of the text)
// ends that byte, which keeps what it has so far.
void HexDecode(std::string_view text, std::span<std::uint8_t> out);

// True when the text is not empty, has an even length and holds only "0"-"9" and "A"-"F".
bool IsUpperHexText(std::string_view text);

}  // namespace fp
