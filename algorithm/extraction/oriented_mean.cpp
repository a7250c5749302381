#include "algorithm/extraction/oriented_mean.h"

#include <algorithm>
#include <array>
#include <utility>

#include "algorithm/extraction/oriented_kernel_table.h"
#include "algorithm/extraction/segment_sum_sse2.h"

namespace fp {
namespace {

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

// The means of the interior pixels begin..end-1 of a row that share orientation kOrientation,
// with the segment count as a constant. centre: the row's pixel 0 in the padded buffer.
template <int kOrientation>
void SmoothInteriorRun(const std::uint8_t* centre, const int* offsets, int begin, int end,
                       std::uint8_t* out) {
  constexpr const SegmentedKernel& kernel = kSegmentedKernels.kernels[kOrientation];
  for (int x = begin; x < end; ++x) {
    const int sum = SegmentSum<kernel.segmentCount>(centre + x, kernel.segments, offsets);
    out[x] = static_cast<std::uint8_t>(sum / kKernelTotal);
  }
}

using InteriorRunSmoother = void (*)(const std::uint8_t*, const int*, int, int, std::uint8_t*);

template <std::size_t... kOrientation>
constexpr std::array<InteriorRunSmoother, kOrientationCount> MakeInteriorRunSmoothers(
    std::index_sequence<kOrientation...>) {
  return {&SmoothInteriorRun<static_cast<int>(kOrientation)>...};
}

constexpr std::array<InteriorRunSmoother, kOrientationCount> kInteriorRunSmoothers =
    MakeInteriorRunSmoothers(std::make_index_sequence<kOrientationCount>{});

}  // namespace

std::uint8_t OrientedMean(const Image& source, int x, int y, int orientation) {
  if (orientation < 0 || orientation >= kOrientationCount) {
    return NeighbourhoodMean(source, x, y);
  }
  const OrientedKernel& kernel = KernelFor(orientation);
  int sum = kernel.centre * source.at(x, y);
  const bool interior = x >= kKernelReach && y >= kKernelReach &&
                        x < source.width() - kKernelReach && y < source.height() - kKernelReach;
  if (interior) {
    for (int i = 0; i < kernel.tapCount; ++i) {
      const KernelTap& tap = kernel.taps[i];
      sum += tap.weight * (source.at(x + tap.dx, y + tap.dy) + source.at(x - tap.dx, y - tap.dy));
    }
    return static_cast<std::uint8_t>(sum / kKernelTotal);
  }
  int divisor = kernel.centre;
  for (int i = 0; i < kernel.tapCount; ++i) {
    const KernelTap& tap = kernel.taps[i];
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

OrientedMeans::OrientedMeans(const Image& source)
    : source_(source),
      stride_(kLeftMargin + source.width() + kSegmentRightReach),
      padded_(static_cast<std::size_t>(stride_) *
              static_cast<std::size_t>(source.height() + 2 * kTopMargin)),
      columnInside_(static_cast<std::size_t>(stride_)),
      offsets_{} {
  for (int y = 0; y < source.height(); ++y) {
    std::copy_n(
        source.row(y), source.width(),
        padded_.begin() + static_cast<std::ptrdiff_t>(y + kTopMargin) * stride_ + kLeftMargin);
  }
  std::fill_n(columnInside_.begin() + kLeftMargin, source.width(), std::uint8_t{1});
  for (int orientation = 0; orientation < kOrientationCount; ++orientation) {
    const SegmentedKernel& kernel = kSegmentedKernels.kernels[orientation];
    for (int i = 0; i < kernel.segmentCount; ++i) {
      offsets_[orientation][i] = kernel.segments[i].dy * stride_ + kernel.segments[i].dx;
    }
  }
}

std::uint8_t OrientedMeans::At(int x, int y, int orientation) const {
  const bool interior = x >= kKernelReach && y >= kKernelReach &&
                        x < source_.width() - kKernelReach && y < source_.height() - kKernelReach;
  if (orientation < 0 || orientation >= kOrientationCount) {
    return interior ? InteriorMean3x3(x, y) : NeighbourhoodMean(source_, x, y);
  }
  const SegmentedKernel& kernel = kSegmentedKernels.kernels[orientation];
  const int* offsets = offsets_[orientation].data();
  // Outside the image the buffer holds zeros: the sum has only the taps inside.
  const int sum = SegmentSum(Padded(x, y), kernel.segments, kernel.segmentCount,
                             [offsets](int i) { return offsets[i]; });
  const int divisor = interior ? kKernelTotal : WeightInside(x, y, orientation);
  return static_cast<std::uint8_t>(sum / divisor);
}

void OrientedMeans::SmoothRow(int y, const std::uint8_t* maskRow, std::uint8_t* out) const {
  const int width = source_.width();
  const bool interiorRow = y >= kKernelReach && y < source_.height() - kKernelReach;
  const int begin = interiorRow ? std::min(kKernelReach, width) : width;
  const int end = interiorRow ? std::max(width - kKernelReach, begin) : width;
  for (int x = 0; x < begin; ++x) out[x] = At(x, y, maskRow[x] & 0x7F);
  const std::uint8_t* centre = Padded(0, y);
  for (int x = begin; x < end;) {
    const int orientation = maskRow[x] & 0x7F;
    int runEnd = x + 1;
    while (runEnd < end && (maskRow[runEnd] & 0x7F) == orientation) ++runEnd;
    if (orientation < kOrientationCount) {
      kInteriorRunSmoothers[orientation](centre, offsets_[orientation].data(), x, runEnd, out);
    } else {
      for (; x < runEnd; ++x) out[x] = InteriorMean3x3(x, y);
    }
    x = runEnd;
  }
  for (int x = end; x < width; ++x) out[x] = At(x, y, maskRow[x] & 0x7F);
}

int OrientedMeans::WeightInside(int x, int y, int orientation) const {
  const SegmentedKernel& kernel = kSegmentedKernels.kernels[orientation];
  // The segments run row after row: those of the rows inside the image are consecutive.
  int first = 0;
  while (first < kernel.segmentCount && y + kernel.segments[first].dy < 0) ++first;
  int end = first;
  while (end < kernel.segmentCount && y + kernel.segments[end].dy < source_.height()) ++end;
  const KernelSegment* segments = kernel.segments + first;
  return SegmentSum(columnInside_.data() + kLeftMargin + x, segments, end - first,
                    [segments](int i) { return segments[i].dx; });
}

std::uint8_t OrientedMeans::InteriorMean3x3(int x, int y) const {
  int sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    const std::uint8_t* row = source_.row(y + dy) + x;
    sum += row[-1] + row[0] + row[1];
  }
  return static_cast<std::uint8_t>(sum / 9);
}

}  // namespace fp
