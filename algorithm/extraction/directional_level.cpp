#include "algorithm/extraction/directional_level.h"

#include <algorithm>

namespace fp {

int DirectionalLevel(int clarity, std::uint8_t high, std::uint8_t low, int base, int count) {
  const std::int64_t range = high - low;
  std::int64_t level = base;
  if (range > 0) {
    // Steps while the remainder L stays at or above half a band: L - n * range >= range / 2.
    const std::int64_t rise = std::max(0, std::min<int>(clarity, high) - low);
    const std::int64_t remainder = static_cast<std::int64_t>(count) * rise;
    const std::int64_t half = range / 2;
    if (remainder >= half) {
      level += (remainder - half) / range + 1;
    }
  }
  return static_cast<int>(std::clamp<std::int64_t>(level, 0, kMaxDirectionalLevel));
}

}  // namespace fp
