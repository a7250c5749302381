#pragma once
// Rejection of likely false minutiae and removal of the rejected ones.

#include <array>
#include <cstdint>
#include <vector>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/minutiae.h"

namespace fp {

// Marks with a negative direction, in this order: minutiae crowded by more than five others,
// facing pairs (when rejectFacingPairs), minutiae near the image edge or the background, and,
// when textureTest is set, minutiae whose surroundings in the texture image (the grey image as
// it entered the extraction) show no ridge pattern. The list must be in row order.
void FilterMinutiae(const Image& texture, const Image& mask, std::vector<Minutia>& minutiae,
                    bool rejectFacingPairs, bool textureTest);

// A 30 x 30 patch of the texture image around a minutia: columns along its direction, rows
// across it; 255 outside the image.
using TexturePatch = std::array<std::array<std::uint8_t, 30>, 30>;
TexturePatch CutTexturePatch(const Image& texture, int x, int y, int direction);

// 3 x 3 mean of the inner cells, the outer rows and columns copied from their neighbours.
TexturePatch SmoothTexturePatch(const TexturePatch& patch);

// True when the smoothed patch lacks ridges: too little grey change down its rows in one of its
// halves, or overall.
bool TestTexturePatch(const TexturePatch& smoothed);

// Removes every minutia with a negative direction, keeping the order of the rest.
void CompactMinutiae(std::vector<Minutia>& minutiae);

}  // namespace fp
