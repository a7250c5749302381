#pragma once
// The finger area: where the ridge structure around a pixel is mostly clear.

#include <cstdint>
#include <span>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/singular_points.h"

namespace fp {

struct ForegroundMask {
  Image mask;                // the input mask with bit 7 set on the background
  std::uint8_t meanClarity;  // over the finger area; 255 when there is none
};

// A pixel is finger area when more pixels of its (2k+1) x (2k+1) window (k = halfSize),
// clipped at the edges, have clarity below clarityMax than half the full window's size, or
// when it lies within 16 pixels of a singular point. Near the edges more must be clear.
ForegroundMask BuildForegroundMask(const Image& mask, const Image& clarity,
                                   std::span<const SingularPoint> singularPoints, int halfSize,
                                   std::uint8_t clarityMax);

}  // namespace fp
