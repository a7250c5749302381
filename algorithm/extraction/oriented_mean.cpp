#include "algorithm/extraction/oriented_mean.h"

#include <algorithm>
#include <array>
#include <utility>

#include "algorithm/extraction/oriented_kernel_table.h"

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

// OrientedMeans::At for the interior pixels begin..end-1 of a row that share orientation
// kOrientation, with the kernel's weights and taps as constants.
template <int kOrientation>
void SmoothInteriorRun(const std::uint8_t* row, int width, int begin, int end, std::uint8_t* out) {
  constexpr const OrientedKernel& kernel = kOrientedKernels[kOrientation];
  [&]<std::size_t... kTap>(std::index_sequence<kTap...>) {
    const int offsets[] = {(kOrientedKernels[kOrientation].taps[kTap].dy * width +
                            kOrientedKernels[kOrientation].taps[kTap].dx)...};
    for (int x = begin; x < end; ++x) {
      const std::uint8_t* centre = row + x;
      int sum = kOrientedKernels[kOrientation].centre * centre[0];
      ((sum += kOrientedKernels[kOrientation].taps[kTap].weight *
               (centre[offsets[kTap]] + centre[-offsets[kTap]])),
       ...);
      out[x] = static_cast<std::uint8_t>(sum / kKernelTotal);
    }
  }
  (std::make_index_sequence<static_cast<std::size_t>(kernel.tapCount)>{});
}

using InteriorRunSmoother = void (*)(const std::uint8_t*, int, int, int, std::uint8_t*);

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

OrientedMeans::OrientedMeans(const Image& source) : source_(source), kernels_{} {
  for (int orientation = 0; orientation < kOrientationCount; ++orientation) {
    const OrientedKernel& kernel = KernelFor(orientation);
    Kernel& turned = kernels_[orientation];
    turned.centre = kernel.centre;
    turned.tapCount = kernel.tapCount;
    for (int i = 0; i < kernel.tapCount; ++i) {
      const KernelTap& tap = kernel.taps[i];
      turned.taps[i] = {tap.dy * source.width() + tap.dx, tap.weight, tap.dx, tap.dy};
    }
  }
}

void OrientedMeans::SmoothRow(int y, const std::uint8_t* maskRow, std::uint8_t* out) const {
  const int width = source_.width();
  const bool interiorRow = y >= kKernelReach && y < source_.height() - kKernelReach;
  const int begin = interiorRow ? std::min(kKernelReach, width) : width;
  const int end = interiorRow ? std::max(width - kKernelReach, begin) : width;
  for (int x = 0; x < begin; ++x) out[x] = At(x, y, maskRow[x] & 0x7F);
  const std::uint8_t* row = source_.row(y);
  for (int x = begin; x < end;) {
    const int orientation = maskRow[x] & 0x7F;
    int runEnd = x + 1;
    while (runEnd < end && (maskRow[runEnd] & 0x7F) == orientation) ++runEnd;
    if (orientation < kOrientationCount) {
      kInteriorRunSmoothers[orientation](row, width, x, runEnd, out);
    } else {
      for (; x < runEnd; ++x) out[x] = InteriorMean3x3(row + x);
    }
    x = runEnd;
  }
  for (int x = end; x < width; ++x) out[x] = At(x, y, maskRow[x] & 0x7F);
}

std::uint8_t OrientedMeans::NearEdge(int x, int y, int orientation) const {
  if (orientation < 0 || orientation >= kOrientationCount) {
    return NeighbourhoodMean(source_, x, y);
  }
  const Kernel& kernel = kernels_[orientation];
  const std::uint8_t* centre = source_.row(y) + x;
  int sum = kernel.centre * centre[0];
  int divisor = kernel.centre;
  for (int i = 0; i < kernel.tapCount; ++i) {
    const Tap& tap = kernel.taps[i];
    if (source_.contains(x + tap.dx, y + tap.dy)) {
      sum += tap.weight * centre[tap.offset];
      divisor += tap.weight;
    }
    if (source_.contains(x - tap.dx, y - tap.dy)) {
      sum += tap.weight * centre[-tap.offset];
      divisor += tap.weight;
    }
  }
  return static_cast<std::uint8_t>(sum / divisor);
}

}  // namespace fp
