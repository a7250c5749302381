#include "algorithm/matching/translation.h"

#include <algorithm>
#include <array>

namespace fp {

namespace {

// EstimateShift of votes that are 0 outside bins lowest..highest.
int EstimateShiftWithin(std::span<const std::int64_t, kTranslationBins> votes, int lowest,
                        int highest) {
  // t[m] sums votes[m - 5 .. m + 4] for m in 5 .. kTranslationBins - 6, the other bins 0: only
  // the sums from first to last can see a vote.
  const int first = std::max(5, lowest - 4);
  const int last = std::min(kTranslationBins - 6, highest + 5);
  if (first > last) return 0;
  std::array<std::int64_t, kTranslationBins> sums;
  std::int64_t running = 0;
  for (int k = first - 5; k <= first + 4; ++k) running += votes[k];
  sums[first] = running;
  for (int m = first + 1; m <= last; ++m) {
    running += votes[m + 4] - votes[m - 6];
    sums[m] = running;
  }

  int peak = 0;
  std::int64_t height = 0;
  for (int m = first; m <= last; ++m) {
    if (sums[m] > height) {
      peak = m;
      height = sums[m];
    }
  }

  // Sums of 0 outside first..last never exceed two thirds of the height.
  std::int64_t weighted = 0;
  std::int64_t total = 0;
  const int end = std::min({peak + 10, kTranslationBins - 1, last + 1});
  for (int m = std::max({peak - 10, 0, first}); m < end; ++m) {
    if (sums[m] > 2 * height / 3) {
      weighted += m * sums[m];
      total += sums[m];
    }
  }
  return total > 0 ? static_cast<int>(weighted / total) - kTranslationOffset : 0;
}

}  // namespace

int EstimateShift(std::span<const std::int64_t, kTranslationBins> votes) {
  return EstimateShiftWithin(votes, 0, kTranslationBins - 1);
}

void ShiftVotes::Clear() {
  if (lowest_ <= highest_) std::fill(bins_.begin() + lowest_, bins_.begin() + highest_ + 1, 0);
  lowest_ = kTranslationBins;
  highest_ = -1;
}

void ShiftVotes::Add(int bin, std::int64_t votes) {
  bins_[static_cast<std::size_t>(bin)] += votes;
  lowest_ = std::min(lowest_, bin);
  highest_ = std::max(highest_, bin);
}

int ShiftVotes::Shift() const { return EstimateShiftWithin(bins_, lowest_, highest_); }

}  // namespace fp
