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

// Plans the filter from the grey image: background pixels and pixels near a singular point get
// no pass.
DirectionalFilterPlan DirectionalFilter(const Image& grey, const Image& mask, const Image& work,
                                        std::span<const SingularPoint> singularPoints,
                                        const DirectionalFilterSettings& settings);

// Smooths grey along the plan's orientations, pass after pass, until every level has counted
// down to 0; the levels of plan.work end at 0.
Image DirectionalFilterApply(const Image& grey, const Image& mask, Image& work);

}  // namespace fp
