#pragma once

#include <cstdint>

#include "algorithm/extraction/image.h"

namespace fp {

// The share of interior finger-area pixels (mask bit 7 clear) that lie on a ridge edge of the
// binarised image, scaled to 0..255; 0 without finger area.
std::uint8_t ComputeImageQuality(const Image& binary, const Image& mask);

}  // namespace fp
