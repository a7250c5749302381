#pragma once
// Integer distance and direction shared by the matcher, the minutiae filter and the record
// extension. Directions are 0..239 in 1.5-degree units, from +x (right) toward +y (down).

#include <bit>
#include <cstdint>

#include "algorithm/matching/trig_tables.h"

namespace fp {

// Returned by IntegerDistance when a difference exceeds 8192 or the distance exceeds 8192.
inline constexpr int kDistanceOutOfRange = 8193;

// The odd r with (r - 1)^2 <= squared < (r + 1)^2, that is the integer square root with its
// lowest bit set: 1 for squared at or below 0, 8193 for squared above 8192^2. Digit by digit
// in 32 bits, two bits of squared per step.
constexpr int OddSquareRoot(std::int64_t squared) {
  constexpr std::int64_t kLimit = 8192;
  if (squared > kLimit * kLimit) return kDistanceOutOfRange;
  if (squared <= 0) return 1;
  auto rest = static_cast<std::uint32_t>(squared);
  std::uint32_t root = 0;
  // The largest power of 4 at or below squared.
  std::uint32_t bit = std::uint32_t{1} << ((std::bit_width(rest) - 1) & ~1);
  for (; bit != 0; bit >>= 2) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<int>(root | 1);
}

// The odd integer distance of the differences a and b (their signs are ignored): 8193 when
// either exceeds 8192.
constexpr int IntegerDistance(std::int64_t a, std::int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  if (a > 8192 || b > 8192) return kDistanceOutOfRange;
  return OddSquareRoot(a * a + b * b);
}

// Direction 0..239 of the vector (dx, dy). The zero vector gives 180.
constexpr int VectorDirection(std::int64_t dx, std::int64_t dy) {
  std::int64_t e = dy < 0 ? -dy : dy;
  std::int64_t f = dx < 0 ? -dx : dx;
  // Both halved, as often as it takes to bring the larger to 49 or below: at least as often
  // as leaves it below 64, then at most twice more.
  const auto larger = static_cast<std::uint64_t>(e > f ? e : f);
  int halvings = std::bit_width(larger) > 6 ? static_cast<int>(std::bit_width(larger)) - 6 : 0;
  while ((larger >> halvings) > 49) ++halvings;
  e >>= halvings;
  f >>= halvings;
  int g = kArctangent[e][f];
  if (dx < 1) {
    g = dy < 1 ? 120 + g : 120 - g;
  } else if (dy < 0) {
    g = 240 - g;
  }
  return g % 240;
}

// Direction of the vector (x1 - x2, y1 - y2), that is from (x2, y2) toward (x1, y1).
constexpr int LookupDirection(int x1, int y1, int x2, int y2) {
  return VectorDirection(std::int64_t{x1} - x2, std::int64_t{y1} - y2);
}

// (a - b) brought into 0..239 for directions a and b of any sign.
constexpr int DirectionDifference(int a, int b) {
  const int d = (a - b) % 240;
  return d < 0 ? d + 240 : d;
}

}  // namespace fp
