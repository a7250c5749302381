#pragma once

#include <cstdint>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/orientation_estimate.h"

namespace fp {

// The value of pixel (x, y) of source smoothed along ridge orientation 0..119 with the line
// kernel; an undefined orientation (any other value) gives the 3 x 3 mean. Positions outside
// the image are left out of both the sum and the divisor.
std::uint8_t OrientedMean(const Image& source, int x, int y, int orientation);

}  // namespace fp
