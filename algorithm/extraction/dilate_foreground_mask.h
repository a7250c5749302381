#pragma once

#include "algorithm/extraction/image.h"

namespace fp {

// Clears bit 7 (background) of every pixel with a finger-area pixel in its 11 x 11 window, as
// the mask was before the call, and sets it on all others; bits 0-6 are kept.
Image DilateForegroundMask(const Image& mask);

}  // namespace fp
