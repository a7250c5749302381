/*
 * Fixes the difference kind and flat limit for each use of the shared window estimate.
 */
#include "algorithm/extraction/pixel_orientation.h"

namespace fp {

// The flat limit grows with the window: half-size 6 and pixelContrastMin 5 give 169 x 2 x 5 =
// 1690.
PixelOrientationField ComputePixelOrientation(const Image& normalised, int orientWindow,
                                              int pixelContrastMin) {
  return EstimatePixelOrientations(normalised, orientWindow, DifferenceKind::kAbsolute,
                                   PixelFlatLimit(orientWindow, pixelContrastMin));
}

Image ComputePixelOrientationOnly(const Image& image, int halfSize, bool squaredDifferences) {
  const DifferenceKind kind =
      squaredDifferences ? DifferenceKind::kSquared : DifferenceKind::kAbsolute;
  return EstimatePixelOrientationsOnly(image, halfSize, kind);
}

// The orientation is computed as well and dropped with the temporary.
Image ComputeClarityMap(const Image& image, int clarityWindow, int pixelContrastMin) {
  return EstimatePixelOrientations(image, clarityWindow, DifferenceKind::kAbsolute,
                                   PixelFlatLimit(clarityWindow, pixelContrastMin))
      .clarity;
}

}  // namespace fp
