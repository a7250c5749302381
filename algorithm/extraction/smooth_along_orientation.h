#pragma once

#include "algorithm/extraction/image.h"

namespace fp {

// Every pixel of grey becomes its oriented mean along the orientation in bits 0-6 of its mask
// byte; the mask is read only for those bits.
Image SmoothAlongOrientation(const Image& grey, const Image& mask);

}  // namespace fp
