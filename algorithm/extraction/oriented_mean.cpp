/*
 * Smooths grey pixels along their ridge orientation, with a 3 x 3 mean where the orientation is
 * undefined. One path reads the source directly, pixel by pixel; the other first builds a padded
 * copy, a matching buffer of ones and a table of read offsets, then serves single pixels or whole
 * rows from them. A row is cut into border, interior and border parts, and each part into runs of
 * equal orientation, so that a run costs one table lookup. At the borders the divisor shrinks to
 * the weights that fell inside the image.
 */
#include "algorithm/extraction/oriented_mean.h"

#include <algorithm>
#include <array>
#include <utility>

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/oriented_kernel_table.h"
#include "algorithm/extraction/segment_sum_sse2.h"

namespace fp {
namespace {

// Averages the pixels that exist: a corner of a large image gives 4 values divided by 4. The pixel
// itself must lie inside, or count could stay 0.
std::uint8_t NeighbourhoodMean(const Image& source, int x, int y) {
  int sum = 0;
  int count = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (source.contains(x + dx, y + dy)) {
        sum += source.at(x + dx, y + dy);
        ++count;
      }
    }
  }
  return static_cast<std::uint8_t>(sum / count);
}

// The means of the pixels begin..end-1 of a row that share orientation kOrientation, with the
// segment count as a constant. centre: the row's pixel 0 in the padded image; inside: the same
// in the padded image of ones, or null where every kernel lies within the image.
template <int kOrientation>
void SmoothRun(const std::uint8_t* centre, const std::uint8_t* inside, const int* offsets,
               int begin, int end, std::uint8_t* out) {
  // The reference is constexpr so that the segment count can serve as a template argument of
  // SegmentSum.
  constexpr const SegmentedKernel& kernel = kSegmentedKernels.kernels[kOrientation];
  constexpr int kCount = kernel.segmentCount;
  // With every tap inside the image the divisor is the constant kKernelTotal, which saves the
  // second segment sum per pixel.
  if (inside == nullptr) {
    for (int x = begin; x < end; ++x) {
      const int sum = SegmentSum<kCount>(centre + x, kernel.segments, offsets);
      out[x] = static_cast<std::uint8_t>(sum / kKernelTotal);
    }
    return;
  }
  for (int x = begin; x < end; ++x) {
    const int sum = SegmentSum<kCount>(centre + x, kernel.segments, offsets);
    const int divisor = SegmentSum<kCount>(inside + x, kernel.segments, offsets);
    out[x] = static_cast<std::uint8_t>(sum / divisor);
  }
}

using RunSmoother = void (*)(const std::uint8_t*, const std::uint8_t*, const int*, int, int,
                             std::uint8_t*);

template <std::size_t... kOrientation>
constexpr std::array<RunSmoother, kOrientationCount> MakeRunSmoothers(
    std::index_sequence<kOrientation...>) {
  return {&SmoothRun<static_cast<int>(kOrientation)>...};
}

// Turns an orientation known at run time into the SmoothRun instantiation for it; the index must
// be below kOrientationCount.
constexpr std::array<RunSmoother, kOrientationCount> kRunSmoothers =
    MakeRunSmoothers(std::make_index_sequence<kOrientationCount>{});

}  // namespace

std::uint8_t OrientedMean(const Image& source, int x, int y, int orientation) {
  if (orientation < 0 || orientation >= kOrientationCount) {
    return NeighbourhoodMean(source, x, y);
  }
  const OrientedKernel& kernel = KernelFor(orientation);
  int sum = kernel.centre * source.at(x, y);
  // Six pixels of clearance on each side let the taps skip the bounds test: with a width of 100, x
  // runs from 6 to 93.
  const bool interior = x >= kKernelReach && y >= kKernelReach &&
                        x < source.width() - kKernelReach && y < source.height() - kKernelReach;
  if (interior) {
    for (int i = 0; i < kernel.tapCount; ++i) {
      const KernelTap& tap = kernel.taps[i];
      sum += tap.weight * (source.at(x + tap.dx, y + tap.dy) + source.at(x - tap.dx, y - tap.dy));
    }
    return static_cast<std::uint8_t>(sum / kKernelTotal);
  }
  // Near a side, a tap's weight joins the divisor only when its pixel joins the sum, so missing
  // taps do not darken the result.
  int divisor = kernel.centre;
  for (int i = 0; i < kernel.tapCount; ++i) {
    const KernelTap& tap = kernel.taps[i];
    // The mirrored ends are tested apart, since one can lie outside while the other is inside.
    for (const int side : {1, -1}) {
      const int tx = x + side * tap.dx;
      const int ty = y + side * tap.dy;
      if (source.contains(tx, ty)) {
        sum += tap.weight * source.at(tx, ty);
        divisor += tap.weight;
      }
    }
  }
  return static_cast<std::uint8_t>(sum / divisor);
}

// The initialisers build on each other in the order the members are declared: stride_ sizes
// padded_, which sizes inside_. Both vectors start as zeros, and the loop fills just the image
// area, so the margins stay 0.
OrientedMeans::OrientedMeans(const Image& source)
    : source_(source),
      stride_(kLeftMargin + source.width() + kSegmentRightReach),
      padded_(static_cast<std::size_t>(stride_) *
              static_cast<std::size_t>(source.height() + 2 * kTopMargin)),
      inside_(padded_.size()),
      offsets_{} {
  for (int y = 0; y < source.height(); ++y) {
    const std::ptrdiff_t start = (y + kTopMargin) * std::ptrdiff_t{stride_} + kLeftMargin;
    std::copy_n(source.row(y), source.width(), padded_.begin() + start);
    std::fill_n(inside_.begin() + start, source.width(), std::uint8_t{1});
  }
  for (int orientation = 0; orientation < kOrientationCount; ++orientation) {
    const SegmentedKernel& kernel = kSegmentedKernels.kernels[orientation];
    for (int i = 0; i < kernel.segmentCount; ++i) {
      // Offsets are relative to the pixel and may be negative; they hold for this stride_ alone.
      offsets_[orientation][i] = kernel.segments[i].dy * stride_ + kernel.segments[i].dx;
    }
  }
}

std::uint8_t OrientedMeans::At(int x, int y, int orientation) const {
  const bool interior = IsInterior(x, y);
  if (orientation < 0 || orientation >= kOrientationCount) {
    return interior ? InteriorMean3x3(x, y) : NeighbourhoodMean(source_, x, y);
  }
  const SegmentedKernel& kernel = kSegmentedKernels.kernels[orientation];
  const int* offsets = offsets_[orientation].data();
  const auto offset = [offsets](int i) { return offsets[i]; };
  // Outside the image the buffers hold zeros: the sum and the divisor have only the taps inside.
  const int sum = SegmentSum(Padded(padded_, x, y), kernel.segments, kernel.segmentCount, offset);
  const int divisor =
      interior ? kKernelTotal
               : SegmentSum(Padded(inside_, x, y), kernel.segments, kernel.segmentCount, offset);
  return static_cast<std::uint8_t>(sum / divisor);
}

void OrientedMeans::SmoothRow(int y, const std::uint8_t* maskRow, std::uint8_t* out) const {
  const int width = source_.width();
  const bool interiorRow = y >= kKernelReach && y < source_.height() - kKernelReach;
  // A row too near the top or bottom sets begin and end to width, so the first call takes all of
  // it. In an interior row of width 10, begin is 6 and end is max(4, 6) = 6: the interior part is
  // empty and the two border calls still cover every pixel once.
  const int begin = interiorRow ? std::min(kKernelReach, width) : width;
  const int end = interiorRow ? std::max(width - kKernelReach, begin) : width;
  SmoothRuns(y, maskRow, 0, begin, false, out);
  SmoothRuns(y, maskRow, begin, end, true, out);
  SmoothRuns(y, maskRow, end, width, false, out);
}

void OrientedMeans::SmoothRuns(int y, const std::uint8_t* maskRow, int begin, int end,
                               bool interior, std::uint8_t* out) const {
  const std::uint8_t* centre = Padded(padded_, 0, y);
  const std::uint8_t* inside = interior ? nullptr : Padded(inside_, 0, y);
  for (int x = begin; x < end;) {
    const int orientation = maskRow[x] & kMaskOrientation;
    int runEnd = x + 1;
    while (runEnd < end && (maskRow[runEnd] & kMaskOrientation) == orientation) ++runEnd;
    // The masked value cannot be negative, so one comparison separates the defined orientations
    // from the undefined ones.
    if (orientation < kOrientationCount) {
      kRunSmoothers[orientation](centre, inside, offsets_[orientation].data(), x, runEnd, out);
    } else {
      for (int i = x; i < runEnd; ++i) {
        out[i] = interior ? InteriorMean3x3(i, y) : NeighbourhoodMean(source_, i, y);
      }
    }
    x = runEnd;
  }
}

// Reads the neighbours without bounds tests, so (x, y) must be at least one pixel from every side.
std::uint8_t OrientedMeans::InteriorMean3x3(int x, int y) const {
  int sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    const std::uint8_t* row = source_.row(y + dy) + x;
    sum += row[-1] + row[0] + row[1];
  }
  return static_cast<std::uint8_t>(sum / 9);
}

}  // namespace fp
