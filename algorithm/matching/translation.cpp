#include "algorithm/matching/translation.h"

#include <algorithm>
#include <array>

namespace fp {

int EstimateShift(std::span<const std::int64_t, kTranslationBins> votes) {
  // t[m] sums votes[m - 5 .. m + 4]; the bins too near either end stay 0.
  // Written bin by bin rather than cleared first: the histogram is large and the call frequent.
  std::array<std::int64_t, kTranslationBins> sums;
  std::fill_n(sums.begin(), 5, 0);
  std::fill(sums.begin() + kTranslationBins - 5, sums.end(), 0);
  std::int64_t running = 0;
  for (int k = 0; k <= 9; ++k) running += votes[k];
  sums[5] = running;
  for (int m = 6; m <= kTranslationBins - 6; ++m) {
    running += votes[m + 4] - votes[m - 6];
    sums[m] = running;
  }

  int peak = 0;
  std::int64_t height = 0;
  for (int m = 0; m < kTranslationBins; ++m) {
    if (sums[m] > height) {
      peak = m;
      height = sums[m];
    }
  }

  std::int64_t weighted = 0;
  std::int64_t total = 0;
  const int end = std::min(peak + 10, kTranslationBins - 1);
  for (int m = std::max(peak - 10, 0); m < end; ++m) {
    if (sums[m] > 2 * height / 3) {
      weighted += m * sums[m];
      total += sums[m];
    }
  }
  return total > 0 ? static_cast<int>(weighted / total) - kTranslationOffset : 0;
}

}  // namespace fp
