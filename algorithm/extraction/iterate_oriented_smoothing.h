#pragma once

#include "algorithm/extraction/image.h"

namespace fp {

// The most passes that run, whatever the setting: each costs a full image, and the smoothing
// need not settle, so a huge setting would otherwise keep the capture busy without end.
inline constexpr int kMaxOrientSmoothPasses = 16;

// passes times (at most kMaxOrientSmoothPasses): estimate every pixel's orientation from the
// image as the pass found it (absolute differences, window half-size orientWindow), then smooth
// every pixel along it.
Image IterateOrientedSmoothing(const Image& grey, int orientWindow, int passes);

}  // namespace fp
