/*
 * Computes window means in two ways: the 3 x 3 filter adds up its columns afresh for every row,
 * while the general one reads prebuilt window sums.
 */
#include "algorithm/extraction/mean_filter.h"

#include <algorithm>
#include <vector>

#include "algorithm/extraction/window_sums.h"

namespace fp {

Image MeanFilter3x3(const Image& image) {
  const int width = image.width();
  const int height = image.height();
  Image mean(width, height);
  // Sums of the window's rows for every column, at most 3 x 255.
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    // Clipping leaves two rows at the top and bottom edges, and a single one in an image of height
    // 1.
    const int top = std::max(y - 1, 0);
    const int bottom = std::min(y + 1, height - 1);
    std::fill(columns.begin(), columns.end(), 0);
    for (int row = top; row <= bottom; ++row) {
      const std::uint8_t* pixels = image.row(row);
      for (int x = 0; x < width; ++x) columns[x] += pixels[x];
    }
    const int rows = bottom - top + 1;
    std::uint8_t* out = mean.row(y);
    if (rows == 3) {
      // The common case, with a constant divisor.
      for (int x = 1; x < width - 1; ++x) {
        out[x] = static_cast<std::uint8_t>((columns[x - 1] + columns[x] + columns[x + 1]) / 9);
      }
    } else {
      // On the top row of a taller image two rows count, so the divisor is 3 * 2 = 6.
      for (int x = 1; x < width - 1; ++x) {
        out[x] =
            static_cast<std::uint8_t>((columns[x - 1] + columns[x] + columns[x + 1]) / (3 * rows));
      }
    }
    // The first and last columns, whose windows are cut by the image's sides.
    for (const int x : {0, width - 1}) {
      // In an image one pixel wide both turns write the same value to the same pixel; at a corner
      // of a larger image the divisor is 2 * 2 = 4.
      const int left = std::max(x - 1, 0);
      const int right = std::min(x + 1, width - 1);
      int sum = 0;
      for (int column = left; column <= right; ++column) sum += columns[column];
      out[x] = static_cast<std::uint8_t>(sum / (rows * (right - left + 1)));
    }
  }
  return mean;
}

Image BoxMeanFilter(const Image& image, int halfSize) {
  const WindowSums sums(image);
  const WindowMeans means(sums, image.width(), image.height(), halfSize);
  Image mean(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) means.Row(y, mean.row(y));
  return mean;
}

}  // namespace fp
