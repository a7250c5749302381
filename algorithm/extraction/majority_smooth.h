#pragma once

#include "algorithm/extraction/image.h"

namespace fp {

// 3 x 3 majority of a binarised image (at least five of nine white gives white); the outer
// frame becomes white.
Image MajoritySmooth(const Image& binary);

}  // namespace fp
