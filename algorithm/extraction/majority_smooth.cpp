#include "algorithm/extraction/majority_smooth.h"

#include "algorithm/extraction/neighbourhood.h"

namespace fp {

// The frame test comes first, so neighbours are read only where they exist. Five white pixels sum
// to 1275 and pass 1152, four reach 1020.
Image MajoritySmooth(const Image& binary) {
  const int width = binary.width();
  const int height = binary.height();
  Image smoothed(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool white = !IsInterior(width, height, x, y) || NeighbourhoodSum(binary, x, y) >= 1152;
      smoothed.at(x, y) = white ? 255 : 0;
    }
  }
  return smoothed;
}

}  // namespace fp
