/*
 * Alternates orientation estimate and smoothing, so each pass follows ridges that the previous one
 * has already cleaned up; with passes at zero or below the result is a plain copy.
 */
#include "algorithm/extraction/iterate_oriented_smoothing.h"

#include <algorithm>

#include "algorithm/extraction/orientation_estimate.h"
#include "algorithm/extraction/smooth_along_orientation.h"

namespace fp {

Image IterateOrientedSmoothing(const Image& grey, int orientWindow, int passes) {
  Image smoothed = grey;
  for (int pass = 0; pass < std::min(passes, kMaxOrientSmoothPasses); ++pass) {
    const Image orientation =
        EstimatePixelOrientationsOnly(smoothed, orientWindow, DifferenceKind::kAbsolute);
    smoothed = SmoothAlongOrientation(smoothed, orientation);
  }
  return smoothed;
}

}  // namespace fp
