#pragma once
// Binarisation of the grey image: ridges become 0, valleys and background 255.

#include <cstdint>

#include "algorithm/extraction/image.h"

namespace fp {

// 255 where a pixel is at least the mean of its (2w+1) x (2w+1) window, else 0.
Image BinarizeLocalMean(const Image& grey, int halfSize);
// 255 where a pixel is at least the halved sum of its means over two windows, else 0.
Image BinarizeTwoWindow(const Image& grey, int halfSizeA, int halfSizeB);
// Per pixel the direction-weighted share of ridge-edge pixels among the finger-area pixels of
// its window, 0..255, from a binarised image and the mask (bit 7 background, bits 0-6
// orientation).
Image BuildBinarizeQualityMap(const Image& binary, const Image& mask, int halfSize);
// Binarises with a window chosen per pixel by its quality: band1 and above halfSizeA, band2 up
// to below band1 halfSizeMean, below band2 halfSizeB.
Image BinarizeByQualityBands(const Image& quality, const Image& grey, std::uint8_t band1,
                             std::uint8_t band2, int halfSizeA, int halfSizeMean, int halfSizeB);

}  // namespace fp
