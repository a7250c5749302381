#include "algorithm/extraction/orientation_estimate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "algorithm/extraction/difference_cells_sse2.h"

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

template <DifferenceKind kKind>
int Difference(int centre, int other) {
  const int delta = centre - other;
  if constexpr (kKind == DifferenceKind::kSquared) {
    return delta * delta;
  } else {
    return delta < 0 ? -delta : delta;
  }
}

// The four column sums of difference cells (horizontal, down-right, vertical, up-right), one
// value per pixel column. The cells of the image's outer rows and columns are zero.
template <typename Sum>
struct ColumnSums {
  explicit ColumnSums(int width)
      : sums{std::vector<Sum>(width), std::vector<Sum>(width), std::vector<Sum>(width),
             std::vector<Sum>(width)} {}
  std::vector<Sum> sums[4];
};

// Adds (or with kRemove takes away) the difference cells of row y to the column sums.
template <DifferenceKind kKind, bool kRemove, typename Sum>
void AccumulateRow(const Image& grey, int y, ColumnSums<Sum>& columns) {
  if (y <= 0 || y >= grey.height() - 1) return;
  const int last = grey.width() - 1;
  const std::uint8_t* up = grey.row(y - 1);
  const std::uint8_t* mid = grey.row(y);
  const std::uint8_t* down = grey.row(y + 1);
  // Each direction in a loop of its own, so that the compiler can vectorise it.
  const auto accumulate = [&](Sum* sum, const std::uint8_t* first, int firstShift,
                              const std::uint8_t* second, int secondShift) {
    for (int x = 1; x < last; ++x) {
      const int centre = mid[x];
      const Sum cell = static_cast<Sum>(Difference<kKind>(centre, first[x + firstShift])) +
                       static_cast<Sum>(Difference<kKind>(centre, second[x + secondShift]));
      if constexpr (kRemove) {
        sum[x] -= cell;
      } else {
        sum[x] += cell;
      }
    }
  };
  accumulate(columns.sums[0].data(), mid, -1, mid, 1);
  accumulate(columns.sums[1].data(), up, -1, down, 1);
  accumulate(columns.sums[2].data(), up, 0, down, 0);
  accumulate(columns.sums[3].data(), up, 1, down, -1);
}

// The field over windows of half-size w (at most the image's larger side), with sums in Sum;
// the clarity image only with kClarity.
template <DifferenceKind kKind, bool kClarity, typename Sum>
void EstimateField(const Image& grey, int w, Sum flatLimit, PixelOrientationField& field) {
  const int width = grey.width();
  const int height = grey.height();
  ColumnSums<Sum> columns(width);
  const std::vector<Sum>* sums = columns.sums;
  for (int y = 0; y <= std::min(w, height - 1); ++y) {
    AccumulateRow<kKind, false>(grey, y, columns);
  }

  for (int y = 0; y < height; ++y) {
    if (y > 0) {
      if (y + w < height) AccumulateRow<kKind, false>(grey, y + w, columns);
      if (y - w - 1 >= 0) AccumulateRow<kKind, true>(grey, y - w - 1, columns);
    }
    Sum sum[4] = {0, 0, 0, 0};
    for (int x = 0; x <= std::min(w, width - 1); ++x)
      for (int k = 0; k < 4; ++k) sum[k] += sums[k][x];
    std::uint8_t* orientationRow = field.orientation.row(y);
    std::uint8_t* clarityRow = kClarity ? field.clarity.row(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      if (x > 0) {
        if (x + w < width)
          for (int k = 0; k < 4; ++k) sum[k] += sums[k][x + w];
        if (x - w - 1 >= 0)
          for (int k = 0; k < 4; ++k) sum[k] -= sums[k][x - w - 1];
      }
      const Sum p = kKind == DifferenceKind::kSquared ? sum[1] / 2 : sum[1] * 71 / 100;
      const Sum q = kKind == DifferenceKind::kSquared ? sum[3] / 2 : sum[3] * 71 / 100;
      const OrientationEstimate estimate =
          EstimateOrientationOf<Sum, kClarity>(sum[0], sum[2], p, q, flatLimit);
      orientationRow[x] = static_cast<std::uint8_t>(estimate.orientation);
      if constexpr (kClarity) clarityRow[x] = static_cast<std::uint8_t>(estimate.clarity);
    }
  }
}

template <bool kClarity, typename Sum>
void EstimateField(const Image& grey, int w, DifferenceKind kind, Sum flatLimit,
                   PixelOrientationField& field) {
  if (kind == DifferenceKind::kSquared) {
    EstimateField<DifferenceKind::kSquared, kClarity, Sum>(grey, w, flatLimit, field);
  } else {
    EstimateField<DifferenceKind::kAbsolute, kClarity, Sum>(grey, w, flatLimit, field);
  }
}

// EstimateField for absolute differences when no column of 2w + 1 cells leaves 16 bits and no
// window leaves 32: the sums run four directions at a time.
template <bool kClarity>
void EstimateFieldFromCells(const Image& grey, int w, std::int32_t flatLimit,
                            PixelOrientationField& field) {
  const int width = grey.width();
  const int height = grey.height();
  const auto rows = [&grey, height](int y) {
    if (y <= 0 || y >= height - 1) return CellRows{};
    return CellRows{grey.row(y - 1), grey.row(y), grey.row(y + 1)};
  };
  std::vector<std::uint16_t> columns(static_cast<std::size_t>(kCellDirections) * width);
  std::vector<std::int32_t> windows(static_cast<std::size_t>(kCellDirections) * width);
  for (int y = 0; y <= std::min(w, height - 1); ++y) {
    UpdateCellColumns(rows(y), {}, width, columns.data());
  }
  for (int y = 0; y < height; ++y) {
    if (y > 0) {
      UpdateCellColumns(y + w < height ? rows(y + w) : CellRows{}, rows(y - w - 1), width,
                        columns.data());
    }
    SlideCellWindows(columns.data(), width, w, windows.data());
    std::uint8_t* orientationRow = field.orientation.row(y);
    std::uint8_t* clarityRow = kClarity ? field.clarity.row(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      // Window sums are never negative: unsigned arithmetic divides them the same.
      const std::int32_t* sum = windows.data() + kCellDirections * x;
      const auto diagonal = [](std::int32_t s) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(s) * 71u / 100u);
      };
      const OrientationEstimate estimate = EstimateOrientationOf<std::int32_t, kClarity>(
          sum[0], sum[2], diagonal(sum[1]), diagonal(sum[3]), flatLimit);
      orientationRow[x] = static_cast<std::uint8_t>(estimate.orientation);
      if constexpr (kClarity) clarityRow[x] = static_cast<std::uint8_t>(estimate.clarity);
    }
  }
}

// The field with its clarity image when kClarity, in 32-bit sums whenever they cannot overflow.
template <bool kClarity>
PixelOrientationField EstimateFieldOf(const Image& grey, int halfSize, DifferenceKind kind,
                                      std::int64_t flatLimit) {
  const int width = grey.width();
  const int height = grey.height();
  PixelOrientationField field{Image(width, height), kClarity ? Image(width, height) : Image()};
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
    if (kind == DifferenceKind::kAbsolute && (2 * w + 1) * 2 * 255 <= UINT16_MAX) {
      EstimateFieldFromCells<kClarity>(grey, w, limit, field);
    } else {
      EstimateField<kClarity, std::int32_t>(grey, w, kind, limit, field);
    }
  } else {
    EstimateField<kClarity, std::int64_t>(grey, w, kind, flatLimit, field);
  }
  return field;
}

}  // namespace

PixelOrientationField EstimatePixelOrientations(const Image& grey, int halfSize,
                                                DifferenceKind kind, std::int64_t flatLimit) {
  return EstimateFieldOf<true>(grey, halfSize, kind, flatLimit);
}

Image EstimatePixelOrientationsOnly(const Image& grey, int halfSize, DifferenceKind kind) {
  return std::move(EstimateFieldOf<false>(grey, halfSize, kind, kNoFlatLimit).orientation);
}

}  // namespace fp
