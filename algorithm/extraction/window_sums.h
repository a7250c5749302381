#pragma once
// Sums over clipped square windows, in constant time per query whatever the window size.

#include <algorithm>
#include <bit>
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

// Division of numerators below 2^31 by a fixed divisor, exact, as a multiplication and a shift:
// with L = ceil(log2 d) and m = ceil(2^(31+L) / d), the error of n m / 2^(31+L) against n / d is
// below n / 2^(31+L) < 1 / d, too little to reach the next integer.
class Reciprocal {
 public:
  explicit Reciprocal(std::uint32_t divisor)
      : shift_(31 + static_cast<int>(std::bit_width(divisor - 1))),
        multiplier_(
            static_cast<std::uint32_t>(((std::uint64_t{1} << shift_) + divisor - 1) / divisor)) {}

  // n: below 2^31.
  std::uint32_t Divide(std::uint32_t n) const {
    return static_cast<std::uint32_t>((std::uint64_t{n} * multiplier_) >> shift_);
  }

 private:
  int shift_;
  std::uint32_t multiplier_;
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
  int width() const { return width_; }
  int height() const { return height_; }
  // Row 0..height of the table: entry c of row r sums the pixels above r and left of c.
  const std::uint32_t* TableRow(int row) const { return Entry(0, row); }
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

// WindowSums::Mean for every pixel of a row, without a division per pixel: a window's count is
// its column count times its row count, and the truncated mean divides by the two in turn. The
// windows' column bounds are found once, for every row.
class WindowMeans {
 public:
  WindowMeans(const WindowSums& sums, int width, int height, int halfSize)
      : sums_(sums), width_(width), height_(height), halfSize_(halfSize) {
    columns_.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      const Window window = Window::Clipped(width, height, x, 0, halfSize);
      columns_.push_back({window.left, window.right + 1,
                          Reciprocal(static_cast<std::uint32_t>(window.right - window.left + 1))});
    }
  }

  // means: width values, the truncated mean of each pixel's window in row y.
  template <typename Mean>
  void Row(int y, Mean* means) const {
    const RowView row = ViewRow(y);
    const Reciprocal rowCount(row.count);
    for (int x = 0; x < width_; ++x) {
      means[x] = static_cast<Mean>(columns_[x].count.Divide(rowCount.Divide(Sum(row, x))));
    }
  }

  // The rows of the windows of one image row.
  struct RowView {
    const std::uint32_t* above;  // table rows of the windows' top and bottom edges
    const std::uint32_t* below;
    std::uint32_t count;  // rows in the windows
  };
  RowView ViewRow(int y) const {
    const Window rows = Window::Clipped(width_, height_, 0, y, halfSize_);
    return {sums_.TableRow(rows.top), sums_.TableRow(rows.bottom + 1),
            static_cast<std::uint32_t>(rows.bottom - rows.top + 1)};
  }

  // The sum over pixel x's window in the row.
  std::uint32_t Sum(const RowView& row, int x) const {
    const Columns& c = columns_[x];
    return row.below[c.end] - row.below[c.begin] - row.above[c.end] + row.above[c.begin];
  }

  // Whether value >= the truncated mean of pixel x's window, without the division: for a sum s
  // and a count n, value >= floor(s / n) exactly when s < (value + 1) n. The product stays
  // below 2^32 for counts up to 2048 x 2048.
  bool AtOrAboveMean(const RowView& row, int x, int value) const {
    const Columns& c = columns_[x];
    const auto count = static_cast<std::uint32_t>(c.end - c.begin) * row.count;
    return Sum(row, x) < static_cast<std::uint32_t>(value + 1) * count;
  }

 private:
  struct Columns {
    int begin;  // table columns of the window's left and right edges
    int end;
    Reciprocal count;
  };

  const WindowSums& sums_;
  int width_;
  int height_;
  int halfSize_;
  std::vector<Columns> columns_;
};

}  // namespace fp
