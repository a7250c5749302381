#pragma once
// The two normalisations of a running score.

#include <cstdint>

#include "algorithm/matching/saturating.h"
#include "algorithm/record/context.h"

namespace fp {

// A stage sum over pairCount probe entries, scaled per pair; small tables double it instead.
constexpr std::int64_t NormalisePairCount(std::int64_t sum, int pairCount,
                                          const FPAlgContext& context) {
  if (pairCount > context.minPairNorm && pairCount > 0) {
    return SaturatingMultiply(sum, context.scoreScale) / pairCount;
  }
  return SaturatingMultiply(sum, 2);
}

// The similarity scale shared by thresholds and results.
constexpr std::int64_t NormaliseScore(std::int64_t e, const FPAlgContext& context) {
  return SaturatingAdd(SaturatingAdd(SaturatingMultiply(e, context.normScale), context.normOffset),
                       500) /
         1000;
}

}  // namespace fp
