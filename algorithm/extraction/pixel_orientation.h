#pragma once
// Pixel-scale orientation and clarity of the normalised grey image. The orientation image is the
// pipeline's mask image with its background bit (bit 7) still clear everywhere.

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/orientation_estimate.h"

namespace fp {

// Orientation and clarity in one pass over windows of half-size orientWindow (absolute
// differences); a window whose largest sum is at or below the flat limit of pixelContrastMin is
// unclear.
PixelOrientationField ComputePixelOrientation(const Image& normalised, int orientWindow,
                                              int pixelContrastMin);

// Orientation only, from absolute or squared differences.
Image ComputePixelOrientationOnly(const Image& image, int halfSize, bool squaredDifferences);

// Clarity only (absolute differences), over windows of half-size clarityWindow.
Image ComputeClarityMap(const Image& image, int clarityWindow, int pixelContrastMin);

}  // namespace fp
