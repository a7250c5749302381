#pragma once

#include <array>
#include <cstdint>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/oriented_kernels.h"
#include "algorithm/extraction/orientation_estimate.h"

namespace fp {

// The value of pixel (x, y) of source smoothed along ridge orientation 0..119 with the line
// kernel; an undefined orientation (any other value) gives the 3 x 3 mean. Positions outside
// the image are left out of both the sum and the divisor.
std::uint8_t OrientedMean(const Image& source, int x, int y, int orientation);

// OrientedMean over one source image, for loops that visit many of its pixels: the kernels'
// taps are turned into offsets within the image once. The source must outlive it.
class OrientedMeans {
 public:
  explicit OrientedMeans(const Image& source);

  // Smooths row y along the orientations in the low 7 bits of maskRow, into out (both of the
  // image's width): At for every pixel of the row, a run of equal orientations at a time.
  void SmoothRow(int y, const std::uint8_t* maskRow, std::uint8_t* out) const;

  std::uint8_t At(int x, int y, int orientation) const {
    const bool interior = x >= kKernelReach && y >= kKernelReach &&
                          x < source_.width() - kKernelReach && y < source_.height() - kKernelReach;
    if (!interior) return NearEdge(x, y, orientation);
    const std::uint8_t* centre = source_.row(y) + x;
    if (orientation < 0 || orientation >= kOrientationCount) return InteriorMean3x3(centre);
    const Kernel& kernel = kernels_[orientation];
    int sum = kernel.centre * centre[0];
    for (int i = 0; i < kernel.tapCount; ++i) {
      const Tap tap = kernel.taps[i];
      sum += tap.weight * (centre[tap.offset] + centre[-tap.offset]);
    }
    return static_cast<std::uint8_t>(sum / kKernelTotal);
  }

 private:
  struct Tap {
    int offset;  // dy x width + dx
    int weight;
    int dx;
    int dy;
  };
  struct Kernel {
    int centre;
    int tapCount;
    std::array<Tap, kKernelMaxTaps> taps;
  };

  // Within kKernelReach of the image's sides: only the taps inside it count.
  std::uint8_t NearEdge(int x, int y, int orientation) const;

  std::uint8_t InteriorMean3x3(const std::uint8_t* centre) const {
    const int width = source_.width();
    int sum = 0;
    for (const std::uint8_t* row : {centre - width, centre, centre + width}) {
      sum += row[-1] + row[0] + row[1];
    }
    return static_cast<std::uint8_t>(sum / 9);
  }

  const Image& source_;
  std::array<Kernel, kOrientationCount> kernels_;
};

}  // namespace fp
