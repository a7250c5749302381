#include "algorithm/extraction/oriented_mean.h"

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
