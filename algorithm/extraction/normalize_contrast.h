#pragma once
// Local contrast normalisation ahead of the orientation estimate.

#include "algorithm/extraction/image.h"

namespace fp {

// Stretches each pixel of source between its local mean minus and plus the mean absolute
// deviation of the (2w+1) x (2w+1) window; localMean is the box mean of source.
Image NormalizeContrast(const Image& source, const Image& localMean, int halfSize);

}  // namespace fp
