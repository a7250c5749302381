#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/kernel_segments.h"
#include "algorithm/extraction/oriented_kernels.h"
#include "algorithm/extraction/orientation_estimate.h"

namespace fp {

// The value of pixel (x, y) of source smoothed along ridge orientation 0..119 with the line
// kernel; an undefined orientation (any other value) gives the 3 x 3 mean. Positions outside
// the image are left out of both the sum and the divisor.
std::uint8_t OrientedMean(const Image& source, int x, int y, int orientation);

// OrientedMean over one source image, for loops that visit many of its pixels: the image is
// copied once into a buffer with zero margins, so that every kernel reads it the same way, the
// image's sides only changing the divisor. The source must outlive it.
class OrientedMeans {
 public:
  explicit OrientedMeans(const Image& source);

  // Smooths row y along the orientations in the low 7 bits of maskRow, into out (both of the
  // image's width): At for every pixel of the row, a run of equal orientations at a time.
  void SmoothRow(int y, const std::uint8_t* maskRow, std::uint8_t* out) const;

  std::uint8_t At(int x, int y, int orientation) const;

 private:
  // The buffer's margins: kKernelReach rows above and below and columns on the left, and on
  // the right as far as a kernel segment reads.
  static constexpr int kLeftMargin = kKernelReach;
  static constexpr int kTopMargin = kKernelReach;

  // Pixel (x, y) in a buffer laid out as the padded image.
  const std::uint8_t* Padded(const std::vector<std::uint8_t>& buffer, int x, int y) const {
    return buffer.data() + static_cast<std::size_t>(y + kTopMargin) * stride_ + kLeftMargin + x;
  }
  // Every kernel around (x, y) lies within the image.
  bool IsInterior(int x, int y) const {
    return x >= kKernelReach && y >= kKernelReach && x < source_.width() - kKernelReach &&
           y < source_.height() - kKernelReach;
  }
  // SmoothRow over the pixels begin..end-1, interior or not.
  void SmoothRuns(int y, const std::uint8_t* maskRow, int begin, int end, bool interior,
                  std::uint8_t* out) const;
  std::uint8_t InteriorMean3x3(int x, int y) const;

  const Image& source_;
  int stride_;
  std::vector<std::uint8_t> padded_;
  // 1 inside the image and 0 in the margins, laid out as padded_: summed with a kernel's
  // weights, it gives the divisor.
  std::vector<std::uint8_t> inside_;
  // Segment i of orientation t reads at Padded(x, y) + offsets_[t][i].
  std::array<std::array<int, kMaxKernelSegments>, kOrientationCount> offsets_;
};

}  // namespace fp
