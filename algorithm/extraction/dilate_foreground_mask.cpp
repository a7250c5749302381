#include "algorithm/extraction/dilate_foreground_mask.h"

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/window_sums.h"

namespace fp {

Image DilateForegroundMask(const Image& mask) {
  constexpr int kHalfSize = 5;
  const WindowSums finger(mask.width(), mask.height(),
                          [&](int x, int y) { return (mask.at(x, y) & kMaskBackground) == 0; });
  Image dilated(mask.width(), mask.height());
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      const std::uint8_t orientation = mask.at(x, y) & kMaskOrientation;
      dilated.at(x, y) =
          finger.Sum(x, y, kHalfSize) > 0 ? orientation : orientation | kMaskBackground;
    }
  }
  return dilated;
}

}  // namespace fp
