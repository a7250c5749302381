#pragma once
// The four-direction estimate: ridge orientation and clarity of a region from its sums of grey
// differences along the four principal directions. Shared by the block and pixel orientation
// stages and by the smoothing filters that re-estimate the orientation.

#include <algorithm>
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

// The same estimate in the integer type Sum, for the per-pixel loops: 32 bits give the same
// result as 64 whenever no sum exceeds kMaxSumFor32Bits. Without kClarity the clarity is left
// at 255 and its work undone.
template <typename Sum, bool kClarity = true>
inline OrientationEstimate EstimateOrientationOf(Sum h, Sum v, Sum p, Sum q, Sum flatLimit) {
  // The pair with the smallest sum picks the base orientation; on a tie the earlier one stays.
  int base = 45;
  Sum best = v + p;
  Sum a = h, b = q, c = v, d = p;
  if (v + q < best) best = v + q, base = 75, c = q, d = v, a = p, b = h;
  if (h + q < best) best = h + q, base = 105, c = h, d = q, a = v, b = p;
  if (h + p < best) base = 15, c = p, d = h, a = q, b = v;

  const Sum m = std::max(std::max(h, p), std::max(v, q));
  const Sum e = a + b + c + d - 4 * m;
  if (e == 0) return {kUndefinedOrientation, kUnclear};

  // |3b + c - 3a - d| <= 3|e|, so |f| <= 45.
  const Sum f = (3 * b + c - 3 * a - d) * 15 / e;
  int orientation = base + static_cast<int>(f);
  if (orientation == 120) orientation = 0;
  if constexpr (!kClarity) return {orientation, kUnclear};

  const Sum low = c < d ? c : d;
  const Sum across = c < d ? a : b;
  const Sum g = (15 - (f < 0 ? -f : f)) * (across - low) / 30;
  const Sum n = g > low ? 0 : low - g;
  int clarity = across + g == 0 ? kUnclear : static_cast<int>(n * 255 / (across + g));
  if (m <= flatLimit) clarity = kUnclear;
  return {orientation, clarity};
}

// With every sum at most this, no intermediate of EstimateOrientationOf (at most 640 times the
// largest sum) leaves 32 bits.
inline constexpr std::int64_t kMaxSumFor32Bits = (std::int64_t{1} << 31) / 640 - 1;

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

// The orientation image of EstimatePixelOrientations alone, without the clarity's work.
Image EstimatePixelOrientationsOnly(const Image& grey, int halfSize, DifferenceKind kind);

// The flat limit of a pixel window: (2w+1)^2 x 2 x contrastMin, saturated for windows far
// larger than any image so that a huge setting cannot overflow.
std::int64_t PixelFlatLimit(int halfSize, int contrastMin);

}  // namespace fp
