/*
 * Visits the interior pixels only, because the edge test reads all eight neighbours, and turns two
 * counters into one ratio.
 */
#include "algorithm/extraction/image_quality.h"

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/neighbourhood.h"

namespace fp {

std::uint8_t ComputeImageQuality(const Image& binary, const Image& mask) {
  const int width = binary.width();
  const int height = binary.height();
  std::int64_t finger = 0;
  std::int64_t edge = 0;
  for (int y = 1; y < height - 1; ++y) {
    for (int x = 1; x < width - 1; ++x) {
      if ((mask.at(x, y) & kMaskBackground) != 0) {
        continue;
      }
      ++finger;
      if (IsRidgeEdge(binary, x, y)) {
        ++edge;
      }
    }
  }
  // edge never exceeds finger, so the result fits a byte: one in two gives 127.
  return finger == 0 ? 0 : static_cast<std::uint8_t>(edge * 255 / finger);
}

}  // namespace fp
