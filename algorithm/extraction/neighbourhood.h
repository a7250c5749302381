#pragma once
// Small 3 x 3 neighbourhood tests shared by the binary-image stages.

#include "algorithm/extraction/image.h"

namespace fp {

// Not on the image's outer rows or columns, so all eight neighbours exist.
inline bool IsInterior(int width, int height, int x, int y) {
  return x > 0 && y > 0 && x < width - 1 && y < height - 1;
}

// The sum of the 3 x 3 neighbourhood of an interior pixel.
inline int NeighbourhoodSum(const Image& image, int x, int y) {
  int sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    const std::uint8_t* row = image.row(y + dy);
    sum += row[x - 1] + row[x] + row[x + 1];
  }
  return sum;
}

// On a binarised image, of the sum of a 3 x 3 neighbourhood: its nine pixels are neither all 0
// nor all 255.
inline bool IsRidgeEdgeSum(int sum) { return sum >= 9 && sum <= 2286; }

// IsRidgeEdgeSum of an interior pixel's neighbourhood.
inline bool IsRidgeEdge(const Image& binary, int x, int y) {
  return IsRidgeEdgeSum(NeighbourhoodSum(binary, x, y));
}

}  // namespace fp
