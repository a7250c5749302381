#include "algorithm/extraction/smooth_along_orientation.h"

#include "algorithm/extraction/oriented_mean.h"

namespace fp {

Image SmoothAlongOrientation(const Image& grey, const Image& mask) {
  const OrientedMeans means(grey);
  Image smoothed(grey.width(), grey.height());
  for (int y = 0; y < grey.height(); ++y) means.SmoothRow(y, mask.row(y), smoothed.row(y));
  return smoothed;
}

}  // namespace fp
