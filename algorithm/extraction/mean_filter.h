#pragma once
// Clipped window means of a grey image.

#include "algorithm/extraction/image.h"

namespace fp {

// Each pixel becomes the truncated mean of its 3 x 3 neighbourhood inside the image.
Image MeanFilter3x3(const Image& image);
// Each pixel becomes the truncated mean of its (2w+1) x (2w+1) window inside the image.
Image BoxMeanFilter(const Image& image, int halfSize);

}  // namespace fp
