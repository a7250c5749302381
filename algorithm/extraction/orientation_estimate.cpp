#include "algorithm/extraction/orientation_estimate.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace fp {

OrientationEstimate EstimateOrientation(std::int64_t h, std::int64_t v, std::int64_t p,
                                        std::int64_t q, std::int64_t flatLimit) {
  return EstimateOrientationOf<std::int64_t>(h, v, p, q, flatLimit);
}

std::int64_t PixelFlatLimit(int halfSize, int contrastMin) {
  if (contrastMin <= 0) return 0;
  // Beyond this half-size the limit exceeds every possible window sum of a 2048 x 2048 image.
  constexpr int kSaturatingHalfSize = 1 << 20;
  if (halfSize >= kSaturatingHalfSize) return std::numeric_limits<std::int64_t>::max();
  const std::int64_t side = 2 * static_cast<std::int64_t>(std::max(halfSize, 0)) + 1;
  return side * side * 2 * contrastMin;
}

namespace {

// Difference cells of one row: four sums per pixel, zero on the image's outer rows and columns.
template <typename Sum>
void RowDifferences(const Image& grey, int y, DifferenceKind kind, std::vector<Sum>& out) {
  const int width = grey.width();
  std::fill(out.begin(), out.end(), 0);
  if (y <= 0 || y >= grey.height() - 1) return;
  const std::uint8_t* up = grey.row(y - 1);
  const std::uint8_t* mid = grey.row(y);
  const std::uint8_t* down = grey.row(y + 1);
  auto diff = [kind](int centre, int other) -> Sum {
    const int delta = centre - other;
    return static_cast<Sum>(kind == DifferenceKind::kSquared ? delta * delta : std::abs(delta));
  };
  for (int x = 1; x < width - 1; ++x) {
    const int centre = mid[x];
    Sum* cell = &out[4 * x];
    cell[0] = diff(centre, mid[x - 1]) + diff(centre, mid[x + 1]);
    cell[1] = diff(centre, up[x - 1]) + diff(centre, down[x + 1]);
    cell[2] = diff(centre, up[x]) + diff(centre, down[x]);
    cell[3] = diff(centre, up[x + 1]) + diff(centre, down[x - 1]);
  }
}

// The field over windows of half-size w (at most the image's larger side), with sums in Sum.
template <typename Sum>
void EstimateField(const Image& grey, int w, DifferenceKind kind, Sum flatLimit,
                   PixelOrientationField& field) {
  const int width = grey.width();
  const int height = grey.height();
  std::vector<Sum> columns(4 * static_cast<std::size_t>(width), 0);
  std::vector<Sum> added(4 * static_cast<std::size_t>(width), 0);
  std::vector<Sum> removed(4 * static_cast<std::size_t>(width), 0);
  const auto addRow = [&](int y) {
    RowDifferences(grey, y, kind, added);
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] += added[i];
  };
  for (int y = 0; y <= std::min(w, height - 1); ++y) addRow(y);

  for (int y = 0; y < height; ++y) {
    if (y > 0) {
      if (y + w < height) addRow(y + w);
      if (y - w - 1 >= 0) {
        RowDifferences(grey, y - w - 1, kind, removed);
        for (std::size_t i = 0; i < columns.size(); ++i) columns[i] -= removed[i];
      }
    }
    Sum sum[4] = {0, 0, 0, 0};
    for (int x = 0; x <= std::min(w, width - 1); ++x)
      for (int k = 0; k < 4; ++k) sum[k] += columns[4 * x + k];
    std::uint8_t* orientationRow = field.orientation.row(y);
    std::uint8_t* clarityRow = field.clarity.row(y);
    for (int x = 0; x < width; ++x) {
      if (x > 0) {
        if (x + w < width)
          for (int k = 0; k < 4; ++k) sum[k] += columns[4 * (x + w) + k];
        if (x - w - 1 >= 0)
          for (int k = 0; k < 4; ++k) sum[k] -= columns[4 * (x - w - 1) + k];
      }
      const Sum p = kind == DifferenceKind::kSquared ? sum[1] / 2 : sum[1] * 71 / 100;
      const Sum q = kind == DifferenceKind::kSquared ? sum[3] / 2 : sum[3] * 71 / 100;
      const OrientationEstimate estimate =
          EstimateOrientationOf<Sum>(sum[0], sum[2], p, q, flatLimit);
      orientationRow[x] = static_cast<std::uint8_t>(estimate.orientation);
      clarityRow[x] = static_cast<std::uint8_t>(estimate.clarity);
    }
  }
}

}  // namespace

PixelOrientationField EstimatePixelOrientations(const Image& grey, int halfSize,
                                                DifferenceKind kind, std::int64_t flatLimit) {
  const int width = grey.width();
  const int height = grey.height();
  PixelOrientationField field{Image(width, height), Image(width, height)};
  // A window wider than the image sums the same cells as one that just covers it.
  const int w = std::clamp(halfSize, 0, std::max(width, height));

  // The largest window sum: every cell of the window at its largest.
  const std::int64_t cellMax = kind == DifferenceKind::kSquared ? 2 * 255 * 255 : 2 * 255;
  const std::int64_t side = 2 * std::int64_t{w} + 1;
  const std::int64_t largest =
      std::min<std::int64_t>(side, width) * std::min<std::int64_t>(side, height) * cellMax;
  if (largest <= kMaxSumFor32Bits) {
    // Every window sum is below the limit, so a clamped limit decides the same.
    const auto limit = static_cast<std::int32_t>(std::min(flatLimit, kMaxSumFor32Bits));
    EstimateField<std::int32_t>(grey, w, kind, limit, field);
  } else {
    EstimateField<std::int64_t>(grey, w, kind, flatLimit, field);
  }
  return field;
}

}  // namespace fp
