#pragma once
// The translation that the agreeing candidates vote for.

#include <array>
#include <cstdint>
#include <span>

namespace fp {

// Each translation histogram has this many bins; a shift d votes in bin d + kTranslationOffset.
inline constexpr int kTranslationBins = 2048;
inline constexpr int kTranslationOffset = 1024;

// The shift that a histogram's votes agree on: the centroid of the strong bins around the peak
// of its 10-bin running sums, minus the offset; 0 without votes. Votes are never negative.
int EstimateShift(std::span<const std::int64_t, kTranslationBins> votes);

// A translation histogram that keeps the range of bins its votes reached, so that clearing it
// and finding its shift visit only that range.
class ShiftVotes {
 public:
  void Clear();
  // bin: 0..kTranslationBins-1; votes: positive.
  void Add(int bin, std::int64_t votes);
  // EstimateShift of the histogram.
  int Shift() const;

 private:
  std::array<std::int64_t, kTranslationBins> bins_{};
  // No bin outside lowest_..highest_ holds a vote; as made, the histogram is cleared whole.
  int lowest_ = 0;
  int highest_ = kTranslationBins - 1;
};

}  // namespace fp
