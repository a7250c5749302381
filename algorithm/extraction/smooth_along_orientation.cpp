#include "algorithm/extraction/smooth_along_orientation.h"

#include "algorithm/extraction/oriented_mean.h"

namespace fp {

Image SmoothAlongOrientation(const Image& grey, const Image& mask) {
  Image smoothed(grey.width(), grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      smoothed.at(x, y) = OrientedMean(grey, x, y, mask.at(x, y) & 0x7F);
    }
  }
  return smoothed;
}

}  // namespace fp
