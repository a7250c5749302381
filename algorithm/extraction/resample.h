#pragma once
// Nearest-neighbour resampling between the sensor image and the 500-dpi working image.

#include <cstdint>
#include <span>

#include "algorithm/extraction/image.h"

namespace fp {

// Target pixel (x, y) takes source pixel (x * W / W', y * H / H'), divisions truncating.
// sensor holds width x height bytes, row-major.
Image ResampleToRows(int width, int height, std::span<const std::uint8_t> sensor, int scaledWidth,
                     int scaledHeight);
void ResampleFromRows(const Image& working, int width, int height, std::span<std::uint8_t> sensor);

}  // namespace fp
