#pragma once
// The oriented line kernels shared by every smoothing along the ridges.

namespace fp {

inline constexpr int kOrientationCount = 120;
inline constexpr int kKernelMaxTaps = 18;
// Every kernel's weights add up to this: the centre once and every tap twice.
inline constexpr int kKernelTotal = 112211;
// Taps reach at most this many rows and columns from the centre.
inline constexpr int kKernelReach = 6;

// A tap is used at (dy, dx) and mirrored at (-dy, -dx).
struct KernelTap {
  int dy;
  int dx;
  int weight;
};

struct OrientedKernel {
  int centre;
  int tapCount;
  KernelTap taps[kKernelMaxTaps];
};

// orientation: 0..119.
const OrientedKernel& KernelFor(int orientation);

}  // namespace fp
