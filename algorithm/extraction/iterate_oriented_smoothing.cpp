#include "algorithm/extraction/iterate_oriented_smoothing.h"

#include "algorithm/extraction/orientation_estimate.h"
#include "algorithm/extraction/smooth_along_orientation.h"

namespace fp {

Image IterateOrientedSmoothing(const Image& grey, int orientWindow, int passes) {
  Image smoothed = grey;
  for (int pass = 0; pass < passes; ++pass) {
    const PixelOrientationField field =
        EstimatePixelOrientations(smoothed, orientWindow, DifferenceKind::kAbsolute, kNoFlatLimit);
    Image next = SmoothAlongOrientation(smoothed, field.orientation);
    // A pass that changes nothing has reached the fixed point: every later pass repeats it.
    if (next == smoothed) {
      break;
    }
    smoothed = std::move(next);
  }
  return smoothed;
}

}  // namespace fp
