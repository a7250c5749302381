/*
 * Turns grey images into black and white by comparing each pixel with the mean of a window around
 * it, and rates how well a binarised area turned out. The variants differ in the window: one size,
 * the average of two sizes, or a size picked per pixel from a quality map. That map comes from an
 * earlier binarised image and the mask, so the banded variant runs after one of the others or a
 * similar step. Window means and counts come from one table of sums per image, which serves
 * windows of several sizes.
 */
#include "algorithm/extraction/binarize.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/neighbourhood.h"
#include "algorithm/extraction/window_sums.h"

namespace fp {
namespace {

// Windows of at most this many pixels divide through a table of reciprocals.
constexpr std::int64_t kMaxCountReciprocals = 1 << 14;

// 100 - 22 sin^2(3 degrees x t), rounded half up: ridges along the image axes weigh most.
constexpr int kDirectionWeight[120] = {
    100, 100, 100, 99, 99, 99, 98, 97, 96, 95, 95, 93, 92, 91, 90, 89, 88, 87, 86,  85,
    84,  83,  82,  81, 80, 79, 79, 79, 78, 78, 78, 78, 78, 79, 79, 79, 80, 81, 82,  83,
    84,  85,  86,  87, 88, 89, 90, 91, 92, 93, 95, 95, 96, 97, 98, 99, 99, 99, 100, 100,
    100, 100, 100, 99, 99, 99, 98, 97, 96, 95, 95, 93, 92, 91, 90, 89, 88, 87, 86,  85,
    84,  83,  82,  81, 80, 79, 79, 79, 78, 78, 78, 78, 78, 79, 79, 79, 80, 81, 82,  83,
    84,  85,  86,  87, 88, 89, 90, 91, 92, 93, 95, 95, 96, 97, 98, 99, 99, 99, 100, 100};

int DirectionWeight(int orientation) {
  // The seven orientation bits can hold 0 to 127 but the table ends at 119, so 120 and above take
  // the full weight instead of reading past it.
  return orientation < 120 ? kDirectionWeight[orientation] : 100;
}

std::uint8_t Threshold(int value, int mean) { return value >= mean ? 255 : 0; }

}  // namespace

Image BinarizeLocalMean(const Image& grey, int halfSize) {
  const WindowSums sums(grey);
  const WindowMeans means(sums, grey.width(), grey.height(), halfSize);
  Image binary(grey.width(), grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    const WindowMeans::RowView row = means.ViewRow(y);
    const std::uint8_t* greyRow = grey.row(y);
    std::uint8_t* binaryRow = binary.row(y);
    for (int x = 0; x < grey.width(); ++x) {
      // A pixel equal to its mean turns white, so a perfectly flat area comes out as 255.
      binaryRow[x] = means.AtOrAboveMean(row, x, greyRow[x]) ? 255 : 0;
    }
  }
  return binary;
}

Image BinarizeTwoWindow(const Image& grey, int halfSizeA, int halfSizeB) {
  const int width = grey.width();
  const WindowSums sums(grey);
  const WindowMeans meansA(sums, width, grey.height(), halfSizeA);
  const WindowMeans meansB(sums, width, grey.height(), halfSizeB);
  // Row buffers for the two means, allocated once and overwritten for each image row.
  std::vector<int> rowA(static_cast<std::size_t>(width));
  std::vector<int> rowB(static_cast<std::size_t>(width));
  Image binary(width, grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    meansA.Row(y, rowA.data());
    meansB.Row(y, rowB.data());
    const std::uint8_t* greyRow = grey.row(y);
    std::uint8_t* binaryRow = binary.row(y);
    for (int x = 0; x < width; ++x) {
      // The halving drops the fraction: means of 101 and 102 give 101, so a pixel of 101 is white.
      binaryRow[x] = Threshold(greyRow[x], (rowA[x] + rowB[x]) / 2);
    }
  }
  return binary;
}

Image BuildBinarizeQualityMap(const Image& binary, const Image& mask, int halfSize) {
  const int width = binary.width();
  const int height = binary.height();
  // Per pixel: 1 for the finger area off the outer rows and columns, and 1 where such a pixel is
  // on a ridge edge; the neighbourhood sums come from column sums of three rows.
  Image fingerPixels(width, height);
  Image edgePixels(width, height);
  std::vector<int> columnSums(static_cast<std::size_t>(width));
  // The outer rows are left out so that the rows above and below exist. An image under three rows
  // high skips the loop altogether.
  for (int y = 1; y < height - 1; ++y) {
    const std::uint8_t* rows[3] = {binary.row(y - 1), binary.row(y), binary.row(y + 1)};
    // Filled over the full width, because the pixel loop also reads the columns to its left and
    // right. Each 3 x 3 sum then takes two additions on values shared by neighbouring pixels.
    for (int x = 0; x < width; ++x) columnSums[x] = rows[0][x] + rows[1][x] + rows[2][x];
    const std::uint8_t* maskRow = mask.row(y);
    std::uint8_t* fingerRow = fingerPixels.row(y);
    std::uint8_t* edgeRow = edgePixels.row(y);
    for (int x = 1; x < width - 1; ++x) {
      const int sum = columnSums[x - 1] + columnSums[x] + columnSums[x + 1];
      const bool finger = (maskRow[x] & kMaskBackground) == 0;
      fingerRow[x] = finger ? 1 : 0;
      // Edges count only inside the finger area, so in windows of equal size the edge count cannot
      // exceed the finger count. This keeps the share within 255.
      edgeRow[x] = finger && IsRidgeEdgeSum(sum) ? 1 : 0;
    }
  }
  const WindowSums finger(fingerPixels);
  const WindowSums edge(edgePixels);
  const WindowMeans fingerWindows(finger, width, height, halfSize);
  const WindowMeans edgeWindows(edge, width, height, halfSize);
  // 1 / n for every count n that a window can hold, unless a huge window makes them too many.
  const std::int64_t side = 2 * std::int64_t{std::clamp(halfSize, 0, std::max(width, height))} + 1;
  // A window cannot cover more than the image, so each side is capped by the width or height. A
  // half size of 10 gives a side of 21 and at most 441 pixels.
  const std::int64_t largestCount =
      std::min<std::int64_t>(side, width) * std::min<std::int64_t>(side, height);
  // Stays empty when there would be too many counts, which selects plain division below. On a
  // large enough image a half size of 63 still uses the table (127 x 127 = 16129), while 64 does
  // not (129 x 129 = 16641).
  std::vector<Reciprocal> byCount;
  if (largestCount <= kMaxCountReciprocals) {
    byCount.reserve(static_cast<std::size_t>(largestCount));
    for (std::uint32_t n = 1; n <= largestCount; ++n) byCount.emplace_back(n);
  }
  Image quality(width, height);
  for (int y = 0; y < height; ++y) {
    const WindowMeans::RowView fingerRow = fingerWindows.ViewRow(y);
    const WindowMeans::RowView edgeRow = edgeWindows.ViewRow(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t fingerCount = fingerWindows.Sum(fingerRow, x);
      // Without finger pixels there is no share: the division would be by zero and the table index
      // would fall before its start. The pixel keeps the value the new image gave it.
      if (fingerCount == 0) {
        continue;
      }
      const std::uint32_t edges = edgeWindows.Sum(edgeRow, x) * 255;
      // Entry n - 1 of the table belongs to count n. With 30 edge pixels among 90 finger pixels
      // the share is 30 x 255 / 90 = 85.
      const auto share = static_cast<int>(byCount.empty() ? edges / fingerCount
                                                          : byCount[fingerCount - 1].Divide(edges));
      // A share of 85 at orientation 30, whose weight is 78, gives 78 x 85 / 100 = 66. Weights do
      // not exceed 100, so the result fits a byte.
      quality.at(x, y) = static_cast<std::uint8_t>(
          DirectionWeight(mask.at(x, y) & kMaskOrientation) * share / 100);
    }
  }
  return quality;
}

// The quality map must cover the whole grey image, as it is read at each of its pixels.
Image BinarizeByQualityBands(const Image& quality, const Image& grey, std::uint8_t band1,
                             std::uint8_t band2, int halfSizeA, int halfSizeMean, int halfSizeB) {
  const WindowSums sums(grey);
  const int width = grey.width();
  const int height = grey.height();
  const WindowMeans meansA(sums, width, height, halfSizeA);
  const WindowMeans meansMean(sums, width, height, halfSizeMean);
  const WindowMeans meansB(sums, width, height, halfSizeB);
  Image binary(width, height);
  for (int y = 0; y < height; ++y) {
    const WindowMeans::RowView rowA = meansA.ViewRow(y);
    const WindowMeans::RowView rowMean = meansMean.ViewRow(y);
    const WindowMeans::RowView rowB = meansB.ViewRow(y);
    const std::uint8_t* qualityRow = quality.row(y);
    const std::uint8_t* greyRow = grey.row(y);
    std::uint8_t* binaryRow = binary.row(y);
    for (int x = 0; x < width; ++x) {
      // With band1 80 and band2 40, quality 90 uses halfSizeA, 60 uses halfSizeMean and 20 uses
      // halfSizeB. With band2 raised to 100, quality 90 uses halfSizeB instead.
      const int q = qualityRow[x];
      // Below band2 wins over band1 and above, which matters only when band2 exceeds band1.
      const bool white = q < band2    ? meansB.AtOrAboveMean(rowB, x, greyRow[x])
                         : q >= band1 ? meansA.AtOrAboveMean(rowA, x, greyRow[x])
                                      : meansMean.AtOrAboveMean(rowMean, x, greyRow[x]);
      binaryRow[x] = white ? 255 : 0;
    }
  }
  return binary;
}

}  // namespace fp
