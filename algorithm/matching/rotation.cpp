#include "algorithm/matching/rotation.h"

#include <algorithm>
#include <array>

namespace fp {
namespace {

int Wrap(int index) {
  return ((index % kDirectionsPerTurn) + kDirectionsPerTurn) % kDirectionsPerTurn;
}

}  // namespace

void BuildRotationMask(int maxRotation, std::span<std::uint8_t, kDirectionsPerTurn> mask) {
  const int limit = std::min(maxRotation, kDirectionsPerTurn / 2);
  for (int i = 0; i < kDirectionsPerTurn; ++i) {
    mask[i] = (i < limit || i >= kDirectionsPerTurn - limit) ? 1 : 0;
  }
}

int EstimateRotationAngle(std::span<const std::int64_t, kDirectionsPerTurn> votes,
                          std::span<const std::uint8_t, kDirectionsPerTurn> mask) {
  // The votes with four bins of each end repeated past the other, so that the 9-bin sums
  // run without wrapping.
  std::array<std::int64_t, kDirectionsPerTurn + 8> wrapped{};
  for (int i = 0; i < kDirectionsPerTurn + 8; ++i) wrapped[i] = votes[Wrap(i - 4)];
  std::array<std::int64_t, kDirectionsPerTurn> smoothed{};
  for (int m = 0; m < kDirectionsPerTurn; ++m) {
    for (int k = 0; k <= 8; ++k) smoothed[m] += wrapped[m + k];
  }

  int peak = 0;
  std::int64_t height = 0;
  for (int m = 0; m < kDirectionsPerTurn; ++m) {
    if (mask[m] && smoothed[m] > height) {
      peak = m;
      height = smoothed[m];
    }
  }

  // The centroid counts bin peak - 10 + t as peak + t, so the result comes 10 bins early.
  std::int64_t weighted = 0;
  std::int64_t weights = 0;
  for (int t = 0; t <= 20; ++t) {
    const std::int64_t u = smoothed[Wrap(peak - 10 + t)];
    if (u > height / 2 && u > 20) {
      const std::int64_t w = u - height / 2;
      weighted += w * (peak + t);
      weights += w;
    }
  }
  const std::int64_t centroid = weights > 0 ? (weighted * 100 / weights + 50) / 100 : 0;
  return Wrap(static_cast<int>(centroid) - 10);
}

}  // namespace fp
