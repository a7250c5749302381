#pragma once

#include "algorithm/extraction/image.h"

namespace fp {

// From a mask (bit 7 background): 255 where a background pixel is 4-connected through
// background to the image border, 0 everywhere else, so enclosed background becomes finger area.
Image FillMaskHoles(const Image& mask);

}  // namespace fp
