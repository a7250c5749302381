#include "algorithm/extraction/orientation_estimate.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace fp {

OrientationEstimate EstimateOrientation(std::int64_t h, std::int64_t v, std::int64_t p,
                                        std::int64_t q, std::int64_t flatLimit) {
  // The pair with the smallest sum picks the base orientation; on a tie the earlier one stays.
  int base = 45;
  std::int64_t best = v + p;
  if (v + q < best) best = v + q, base = 75;
  if (h + q < best) best = h + q, base = 105;
  if (h + p < best) base = 15;

  std::int64_t a, b, c, d;
  switch (base) {
    case 45:
      c = v, d = p, a = h, b = q;
      break;
    case 75:
      c = q, d = v, a = p, b = h;
      break;
    case 105:
      c = h, d = q, a = v, b = p;
      break;
    default:
      c = p, d = h, a = q, b = v;
      break;
  }
  const std::int64_t m = std::max({h, p, v, q});
  const std::int64_t e = a + b + c + d - 4 * m;
  if (e == 0) return {kUndefinedOrientation, kUnclear};

  const std::int64_t f = (3 * b + c - 3 * a - d) * 15 / e;
  int orientation = base + static_cast<int>(f);
  if (orientation == 120) orientation = 0;

  const std::int64_t low = c < d ? c : d;
  const std::int64_t across = c < d ? a : b;
  const std::int64_t g = (15 - std::llabs(f)) * (across - low) / 30;
  const std::int64_t n = g > low ? 0 : low - g;
  int clarity = across + g == 0 ? kUnclear : static_cast<int>(n * 255 / (across + g));
  if (m <= flatLimit) clarity = kUnclear;
  return {orientation, clarity};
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
void RowDifferences(const Image& grey, int y, DifferenceKind kind, std::vector<std::int64_t>& out) {
  const int width = grey.width();
  std::fill(out.begin(), out.end(), 0);
  if (y <= 0 || y >= grey.height() - 1) return;
  const std::uint8_t* up = grey.row(y - 1);
  const std::uint8_t* mid = grey.row(y);
  const std::uint8_t* down = grey.row(y + 1);
  auto diff = [kind](int centre, int other) -> std::int64_t {
    const int delta = centre - other;
    return kind == DifferenceKind::kSquared ? delta * delta : std::abs(delta);
  };
  for (int x = 1; x < width - 1; ++x) {
    const int centre = mid[x];
    std::int64_t* cell = &out[4 * x];
    cell[0] = diff(centre, mid[x - 1]) + diff(centre, mid[x + 1]);
    cell[1] = diff(centre, up[x - 1]) + diff(centre, down[x + 1]);
    cell[2] = diff(centre, up[x]) + diff(centre, down[x]);
    cell[3] = diff(centre, up[x + 1]) + diff(centre, down[x - 1]);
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

  std::vector<std::int64_t> columns(4 * static_cast<std::size_t>(width), 0);
  std::vector<std::int64_t> cells(4 * static_cast<std::size_t>(width), 0);
  auto addRow = [&](int y, int sign) {
    RowDifferences(grey, y, kind, cells);
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] += sign * cells[i];
  };
  for (int y = 0; y <= std::min(w, height - 1); ++y) addRow(y, 1);

  for (int y = 0; y < height; ++y) {
    if (y > 0) {
      if (y + w < height) addRow(y + w, 1);
      if (y - w - 1 >= 0) addRow(y - w - 1, -1);
    }
    std::int64_t sum[4] = {0, 0, 0, 0};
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
      const std::int64_t p = kind == DifferenceKind::kSquared ? sum[1] / 2 : sum[1] * 71 / 100;
      const std::int64_t q = kind == DifferenceKind::kSquared ? sum[3] / 2 : sum[3] * 71 / 100;
      const OrientationEstimate estimate = EstimateOrientation(sum[0], sum[2], p, q, flatLimit);
      orientationRow[x] = static_cast<std::uint8_t>(estimate.orientation);
      clarityRow[x] = static_cast<std::uint8_t>(estimate.clarity);
    }
  }
  return field;
}

}  // namespace fp
