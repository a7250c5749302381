#pragma once
// Sums over clipped square windows, in constant time per query whatever the window size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "algorithm/extraction/image.h"

namespace fp {

// The pixels of the (2w+1) x (2w+1) window centred on (x, y) that lie inside the image.
struct Window {
  int left, top, right, bottom;  // inclusive bounds

  static Window Clipped(int width, int height, int x, int y, int halfSize) {
    // A half-size beyond the image covers it whole; clipping it first keeps x + w in range.
    const int w = std::clamp(halfSize, 0, std::max(width, height));
    return {std::max(x - w, 0), std::max(y - w, 0), std::min(x + w, width - 1),
            std::min(y + w, height - 1)};
  }
  int Count() const { return (right - left + 1) * (bottom - top + 1); }
};

// Summed-area table of a per-pixel value; the sums of a 2048 x 2048 image of bytes fit 32 bits.
class WindowSums {
 public:
  // value(x, y) gives the non-negative value of each pixel.
  template <typename Value>
  WindowSums(int width, int height, Value value)
      : width_(width),
        height_(height),
        table_(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1)) {
    for (int y = 0; y < height; ++y) {
      std::uint32_t rowSum = 0;
      const std::uint32_t* above = Entry(0, y);
      std::uint32_t* here = Entry(0, y + 1);
      for (int x = 0; x < width; ++x) {
        rowSum += static_cast<std::uint32_t>(value(x, y));
        here[x + 1] = above[x + 1] + rowSum;
      }
    }
  }

  explicit WindowSums(const Image& image)
      : WindowSums(image.width(), image.height(),
                   [&image](int x, int y) { return image.at(x, y); }) {}

  std::uint32_t Sum(const Window& window) const {
    return *Entry(window.right + 1, window.bottom + 1) - *Entry(window.left, window.bottom + 1) -
           *Entry(window.right + 1, window.top) + *Entry(window.left, window.top);
  }
  std::uint32_t Sum(int x, int y, int halfSize) const {
    return Sum(Window::Clipped(width_, height_, x, y, halfSize));
  }
  // The truncated mean over the clipped window; 0 over an image without pixels.
  int Mean(int x, int y, int halfSize) const {
    const Window window = Window::Clipped(width_, height_, x, y, halfSize);
    const int count = window.Count();
    return count > 0 ? static_cast<int>(Sum(window) / static_cast<std::uint32_t>(count)) : 0;
  }

 private:
  std::uint32_t* Entry(int column, int row) {
    return table_.data() + static_cast<std::size_t>(row) * (width_ + 1) + column;
  }
  const std::uint32_t* Entry(int column, int row) const {
    return table_.data() + static_cast<std::size_t>(row) * (width_ + 1) + column;
  }

  int width_;
  int height_;
  std::vector<std::uint32_t> table_;
};

}  // namespace fp
