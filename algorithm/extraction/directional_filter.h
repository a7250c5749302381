#pragma once
// The directional filter: pixels of unclear ridge flow are smoothed along a fresh orientation
// estimate, the unclearer the more often.

#include <cstdint>
#include <span>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/singular_points.h"

namespace fp {

struct DirectionalFilterPlan {
  Image mask;  // orientations re-estimated, background bit kept
  Image work;  // bits 0-2: the passes due at the pixel (0..7); other bits kept
};

struct DirectionalFilterSettings {
  int halfSize;  // window of the orientation estimate
  std::uint8_t clarityHigh;
  std::uint8_t clarityLow;
  int levelBase;
  int levelCount;
};

// Plans the filter from the grey image: a new orientation per pixel, and a level from its clarity
// (directional_level.h); background pixels and pixels near a singular point get level 0.
DirectionalFilterPlan DirectionalFilter(const Image& grey, const Image& mask, const Image& work,
                                        std::span<const SingularPoint> singularPoints,
                                        const DirectionalFilterSettings& settings);

// Smooths grey along the plan's mask orientations, pass after pass, each pass reading the image
// as the previous one left it, until every level of work has counted down to 0 (at most seven
// passes); work's other bits are kept.
Image DirectionalFilterApply(const Image& grey, const Image& mask, Image& work);

}  // namespace fp
