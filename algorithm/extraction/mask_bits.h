#pragma once
// The bits of a mask image byte.

#include <cstdint>

namespace fp {

inline constexpr std::uint8_t kMaskBackground = 0x80;   // 1 = background, 0 = finger area
inline constexpr std::uint8_t kMaskOrientation = 0x7F;  // 0..119, or 127 undefined

}  // namespace fp
