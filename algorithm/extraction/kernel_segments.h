#pragma once
// The oriented kernels laid out for the eight-lane weighted sums: each kernel, centre and
// mirrored taps included, as runs of eight horizontally adjacent weights, one or two per row
// that it touches.

#include <cstdint>

#include "algorithm/extraction/oriented_kernel_table.h"
#include "algorithm/extraction/oriented_kernels.h"

namespace fp {

inline constexpr int kSegmentLanes = 8;
// A kernel covers at most 2 x kKernelReach + 1 rows, each in at most two segments.
inline constexpr int kMaxKernelSegments = 2 * (2 * kKernelReach + 1);
// The segments read at most this many columns right of the centre.
inline constexpr int kSegmentRightReach = kKernelReach + kSegmentLanes - 1;

struct KernelSegment {
  int dy;
  int dx;  // column of lane 0, relative to the centre
  alignas(16) std::int16_t weights[kSegmentLanes];
};

struct SegmentedKernel {
  int segmentCount;
  KernelSegment segments[kMaxKernelSegments];
};

// The kernel's weights at every (dy, dx) of its square, then each row's nonzero span cut into
// eight-lane segments. Throws (so fails to compile) when a weight leaves 16 bits.
constexpr SegmentedKernel SegmentKernel(const OrientedKernel& kernel) {
  constexpr int kSide = 2 * kKernelReach + 1;
  int square[kSide][kSide] = {};
  square[kKernelReach][kKernelReach] = kernel.centre;
  for (int i = 0; i < kernel.tapCount; ++i) {
    const KernelTap& tap = kernel.taps[i];
    square[kKernelReach + tap.dy][kKernelReach + tap.dx] += tap.weight;
    square[kKernelReach - tap.dy][kKernelReach - tap.dx] += tap.weight;
  }
  SegmentedKernel segmented{};
  for (int row = 0; row < kSide; ++row) {
    int first = kSide;
    int last = -1;
    for (int column = 0; column < kSide; ++column) {
      if (square[row][column] == 0) continue;
      if (square[row][column] > INT16_MAX) throw "kernel weight beyond 16 bits";
      first = first < column ? first : column;
      last = column;
    }
    for (int start = first; start <= last; start += kSegmentLanes) {
      KernelSegment& segment = segmented.segments[segmented.segmentCount++];
      segment.dy = row - kKernelReach;
      segment.dx = start - kKernelReach;
      for (int lane = 0; lane < kSegmentLanes && start + lane < kSide; ++lane) {
        segment.weights[lane] = static_cast<std::int16_t>(square[row][start + lane]);
      }
    }
  }
  return segmented;
}

inline constexpr auto kSegmentedKernels = [] {
  struct Table {
    SegmentedKernel kernels[kOrientationCount];
  } table{};
  for (int orientation = 0; orientation < kOrientationCount; ++orientation) {
    table.kernels[orientation] = SegmentKernel(kOrientedKernels[orientation]);
  }
  return table;
}();

}  // namespace fp
