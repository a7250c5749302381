#pragma once

#include "algorithm/extraction/image.h"

namespace fp {

// passes times: estimate every pixel's orientation from the image as the pass found it (absolute
// differences, window half-size orientWindow), then smooth every pixel along it.
Image IterateOrientedSmoothing(const Image& grey, int orientWindow, int passes);

}  // namespace fp
