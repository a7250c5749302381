#pragma once
// The translation that the agreeing candidates vote for.

#include <cstdint>
#include <span>

namespace fp {

// Each translation histogram has this many bins; a shift d votes in bin d + kTranslationOffset.
inline constexpr int kTranslationBins = 2048;
inline constexpr int kTranslationOffset = 1024;

// The shift that a histogram's votes agree on: the centroid of the strong bins around the peak
// of its 10-bin running sums, minus the offset; 0 without votes.
int EstimateShift(std::span<const std::int64_t, kTranslationBins> votes);

}  // namespace fp
