#include "capture_control/core/formats/decimal_text.h"

namespace fp {

std::uint64_t LeadingDecimal(std::string_view text, std::uint64_t limit) {
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (limit - digit) / 10) return limit;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace fp
