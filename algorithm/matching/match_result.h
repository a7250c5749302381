#pragma once
// The outcome of one comparison, as the matcher hands it to its caller.

#include <cstdint>

namespace fp {

inline constexpr int kMatchResultShortSize = 20;
inline constexpr int kMatchResultFullSize = 4120;
inline constexpr int kMaxMatchedPairs = 1024;

// The caller sets size: kMatchResultShortSize gives only the first five fields (a block of that
// many bytes is enough), kMatchResultFullSize also the matched minutia pairs.
struct MatchResult {
  std::int32_t size = kMatchResultFullSize;
  std::int32_t score = 0;
  std::int32_t rotation = 0;  // gallery onto probe, 0..239
  std::int32_t dx = 0;        // gallery onto probe, pixels
  std::int32_t dy = 0;
  std::int32_t pairCount = 0;
  std::int16_t probeIndex[kMaxMatchedPairs] = {};
  std::int16_t galleryIndex[kMaxMatchedPairs] = {};
};
static_assert(sizeof(MatchResult) == kMatchResultFullSize);

}  // namespace fp
