/*
 * Estimates a ridge orientation and a clarity value for each whole block of an image, and marks
 * the blocks whose surroundings are too unclear to use. Grey differences in four directions are
 * summed per block, averaged over the block and its neighbours, and handed to the orientation
 * estimate. The masking step works on the two resulting maps and needs both to have the same size.
 */
#include "algorithm/extraction/block_orientation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "algorithm/extraction/orientation_estimate.h"

namespace fp {

namespace {

using Sums = std::array<std::int64_t, 4>;  // horizontal, down-right, vertical, up-right

// Difference sums of every block; pixels on the image's outer rows and columns add nothing.
std::vector<Sums> BlockSums(const Image& grey, int across, int down) {
  std::vector<Sums> sums(static_cast<std::size_t>(across) * down, Sums{});
  // Stops at the last whole block, so leftover pixels at the bottom are not counted, and before
  // the last image row, so that the row below exists. The x loop does the same to the right.
  for (int y = 1; y < std::min(down * kBlockSize, grey.height() - 1); ++y) {
    const std::uint8_t* up = grey.row(y - 1);
    const std::uint8_t* mid = grey.row(y);
    const std::uint8_t* below = grey.row(y + 1);
    Sums* blockRow = &sums[static_cast<std::size_t>(y / kBlockSize) * across];
    for (int x = 1; x < std::min(across * kBlockSize, grey.width() - 1); ++x) {
      const int c = mid[x];
      Sums& s = blockRow[x / kBlockSize];
      // Each direction adds the differences to the two opposite neighbours, at most 510 per pixel.
      // Along a ridge the grey changes little, so that direction gathers a small sum.
      s[0] += std::abs(c - mid[x - 1]) + std::abs(c - mid[x + 1]);
      s[1] += std::abs(c - up[x - 1]) + std::abs(c - below[x + 1]);
      s[2] += std::abs(c - up[x]) + std::abs(c - below[x]);
      s[3] += std::abs(c - up[x + 1]) + std::abs(c - below[x - 1]);
    }
  }
  return sums;
}

}  // namespace

BlockOrientation ComputeBlockOrientation(const Image& normalised, int blockContrastMin) {
  const int across = normalised.width() / kBlockSize;
  const int down = normalised.height() / kBlockSize;
  BlockOrientation maps{Image(across, down), Image(across, down)};
  const std::vector<Sums> sums = BlockSums(normalised, across, down);
  // Widened before the multiplication, so the product is formed in 64 bits.
  const std::int64_t flatLimit = static_cast<std::int64_t>(blockContrastMin) * 512;
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      Sums total{};
      std::int64_t n = 0;
      for (int ny = std::max(by - 1, 0); ny <= std::min(by + 1, down - 1); ++ny) {
        for (int nx = std::max(bx - 1, 0); nx <= std::min(bx + 1, across - 1); ++nx) {
          const Sums& s = sums[static_cast<std::size_t>(ny) * across + nx];
          for (int k = 0; k < 4; ++k) total[k] += s[k];
          // Counts the blocks really present, 9 inside the grid and 4 in a corner of a larger
          // grid, so that means at the border stay comparable with flatLimit.
          ++n;
        }
      }
      // Diagonal neighbours lie about 1.41 pixels apart, so their sums are scaled by 0.71 to
      // compare with the straight ones. Over 9 blocks a total of 90000 gives 10000 straight but
      // 7100 diagonally.
      const OrientationEstimate estimate =
          EstimateOrientation(total[0] / n, total[2] / n, total[1] * 71 / (100 * n),
                              total[3] * 71 / (100 * n), flatLimit);
      maps.orientation.row(by)[bx] = static_cast<std::uint8_t>(estimate.orientation);
      maps.clarity.row(by)[bx] = static_cast<std::uint8_t>(estimate.clarity);
    }
  }
  return maps;
}

Image BuildBlockMask(const Image& orientation, const Image& clarity, int blockUsableMax) {
  const int across = orientation.width();
  const int down = orientation.height();
  // Marks go into a copy and the counts read clarity alone, so marking one block does not affect
  // its neighbours.
  Image masked = orientation;
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      int clear = 0;
      for (int ny = std::max(by - 1, 0); ny <= std::min(by + 1, down - 1); ++ny)
        for (int nx = std::max(bx - 1, 0); nx <= std::min(bx + 1, across - 1); ++nx)
          if (clarity.row(ny)[nx] < blockUsableMax) ++clear;
      // Low clarity values are the good ones, and at least five blocks must have them, the block
      // itself included. Inside the grid that is 5 of 9, on an edge 5 of 6; a corner sees at most
      // 4 blocks and is therefore always marked.
      if (clear <= 4) masked.row(by)[bx] = kUnusableBlock;
    }
  }
  return masked;
}

}  // namespace fp
