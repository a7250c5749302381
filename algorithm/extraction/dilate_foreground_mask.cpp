#include "algorithm/extraction/dilate_foreground_mask.h"

#include "algorithm/extraction/window_sums.h"

namespace fp {

Image DilateForegroundMask(const Image& mask) {
  constexpr std::uint8_t kBackgroundBit = 0x80;
  constexpr int kHalfSize = 5;
  const WindowSums finger(mask.width(), mask.height(),
                          [&](int x, int y) { return (mask.at(x, y) & kBackgroundBit) == 0; });
  Image dilated(mask.width(), mask.height());
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      const std::uint8_t orientation = mask.at(x, y) & 0x7F;
      dilated.at(x, y) =
          finger.Sum(x, y, kHalfSize) > 0 ? orientation : orientation | kBackgroundBit;
    }
  }
  return dilated;
}

}  // namespace fp
