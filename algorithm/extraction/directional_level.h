#pragma once

#include <cstdint>

namespace fp {

// The most passes the directional filter gives a pixel: its level lives in three bits.
inline constexpr int kMaxDirectionalLevel = 7;

// The directional-filter strength of a pixel of clarity c (0 clear .. 255 unclear): base, plus
// one step per band of width (high - low) that the clamped clarity rises above low, scaled by
// count; rounded to the nearest band. high not above low gives base. Capped at 7.
int DirectionalLevel(int clarity, std::uint8_t high, std::uint8_t low, int base, int count);

}  // namespace fp
