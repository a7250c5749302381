#pragma once
// The four-direction estimate: ridge orientation and clarity of a region from its sums of grey
// differences along the four principal directions. Shared by the block and pixel orientation
// stages and by the smoothing filters that re-estimate the orientation.

#include <cstdint>

#include "algorithm/extraction/image.h"

namespace fp {

// Orientation of a region, 0..119 in 1.5-degree steps over a half turn, or 127 (undefined),
// with its clarity, 0 (clear ridges) to 255 (unclear or flat).
struct OrientationEstimate {
  int orientation;
  int clarity;
};

inline constexpr int kUndefinedOrientation = 127;
inline constexpr int kUnclear = 255;
// A flat limit that no region reaches: the estimate keeps the clarity it computes.
inline constexpr std::int64_t kNoFlatLimit = -1;

// Estimate from the scaled sums: h horizontal, v vertical, p the down-right diagonal and q the
// up-right diagonal. When the largest of the four is at or below flatLimit the clarity is 255.
OrientationEstimate EstimateOrientation(std::int64_t h, std::int64_t v, std::int64_t p,
                                        std::int64_t q, std::int64_t flatLimit);

enum class DifferenceKind { kAbsolute, kSquared };

// Per-pixel orientation (0..119 or 127) and clarity over the clipped (2w+1) x (2w+1) window of
// every pixel. Only differences of pixels off the image's outer rows and columns are summed; the
// window sums are not divided by the window's size. Absolute differences weigh the diagonals by
// 71/100, squared ones by 1/2.
struct PixelOrientationField {
  Image orientation;
  Image clarity;
};
PixelOrientationField EstimatePixelOrientations(const Image& grey, int halfSize,
                                                DifferenceKind kind, std::int64_t flatLimit);

// The flat limit of a pixel window: (2w+1)^2 x 2 x contrastMin, saturated for windows far
// larger than any image so that a huge setting cannot overflow.
std::int64_t PixelFlatLimit(int halfSize, int contrastMin);

}  // namespace fp
