#include "algorithm/extraction/smooth_along_orientation.h"

#include "algorithm/extraction/oriented_mean.h"

namespace fp {

Image SmoothAlongOrientation(const Image& grey, const Image& mask) {
  const OrientedMeans means(grey);
  Image smoothed(grey.width(), grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    const std::uint8_t* maskRow = mask.row(y);
    std::uint8_t* smoothedRow = smoothed.row(y);
    for (int x = 0; x < grey.width(); ++x) {
      smoothedRow[x] = means.At(x, y, maskRow[x] & 0x7F);
    }
  }
  return smoothed;
}

}  // namespace fp
