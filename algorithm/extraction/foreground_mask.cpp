/*
 * Decides each pixel by the count of clear pixels around it, taken from window sums built once, or
 * else by a nearby singular point, and in the same pass marks the background in a copy of the mask
 * and averages the clarity of the rest.
 */
#include "algorithm/extraction/foreground_mask.h"

#include <algorithm>

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/singular_proximity.h"
#include "algorithm/extraction/window_sums.h"

namespace fp {

ForegroundMask BuildForegroundMask(const Image& mask, const Image& clarity,
                                   std::span<const SingularPoint> singularPoints, int halfSize,
                                   std::uint8_t clarityMax) {
  // Past the image's largest side the share needed already exceeds every possible count.
  const std::int64_t k = std::clamp(halfSize, 0, 2 * std::max(mask.width(), mask.height()));
  // For k = 1 this is 9 / 2 = 4, so five clear pixels are needed; a corner window holds only four.
  const std::int64_t needed = (2 * k + 1) * (2 * k + 1) / 2;
  const WindowSums clear(clarity.width(), clarity.height(),
                         [&](int x, int y) { return clarity.at(x, y) < clarityMax; });
  ForegroundMask result{mask, 255};
  std::int64_t claritySum = 0;
  std::int64_t fingerCount = 0;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      const bool finger =
          clear.Sum(x, y, halfSize) > needed || NearSingularPoint(singularPoints, x, y);
      if (finger) {
        claritySum += clarity.at(x, y);
        ++fingerCount;
      } else {
        result.mask.at(x, y) |= kMaskBackground;
      }
    }
  }
  if (fingerCount > 0) {
    result.meanClarity = static_cast<std::uint8_t>(claritySum / fingerCount);
  }
  return result;
}

}  // namespace fp
