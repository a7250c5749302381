// Decimal numbers inside package items.
#pragma once

#include <cstdint>
#include <string_view>

namespace fp {

// The number that the leading digits of the text spell, 0 when it starts with none; a larger
// number than `limit` reads as `limit`.
std::uint64_t LeadingDecimal(std::string_view text, std::uint64_t limit);

}  // namespace fp
