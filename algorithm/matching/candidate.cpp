/*
 * One pass keeps a running best and adds it when the probe index changes, so equal indices must be
 * adjacent: similarities 10 and 30 for probe 4, then 5 for probe 7, give 35.
 */
#include "algorithm/matching/candidate.h"

#include <algorithm>

namespace fp {

std::int64_t SumBestPerProbeEntry(std::span<const Candidate> candidates) {
  std::int64_t sum = 0;
  int best = 0;
  std::int32_t previous = -1;
  for (const Candidate& candidate : candidates) {
    if (candidate.probe != previous) {
      sum += best;
      best = 0;
      previous = candidate.probe;
    }
    best = std::max<int>(best, candidate.similarity);
  }
  return sum + best;
}

}  // namespace fp
