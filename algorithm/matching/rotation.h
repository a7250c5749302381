#pragma once
// The rotation that the pair votes agree on.

#include <cstdint>
#include <span>

#include "algorithm/record/decoded_feature.h"

namespace fp {

// Bin i of the rotation histogram may win when i < limit or i >= 240 - limit, with limit =
// min(maxRotation, 120).
void BuildRotationMask(int maxRotation, std::span<std::uint8_t, kDirectionsPerTurn> mask);

// The rotation 0..239 from the votes: the allowed peak of the 9-bin smoothed histogram, refined
// by the centroid of the strong smoothed bins around it. A histogram without a strong bin gives
// 230, which scores depend on.
int EstimateRotationAngle(std::span<const std::int64_t, kDirectionsPerTurn> votes,
                          std::span<const std::uint8_t, kDirectionsPerTurn> mask);

// Rounds numerator / 10000 to the nearest integer, halves away from zero.
constexpr std::int64_t RoundTenThousandths(std::int64_t numerator) {
  return numerator > 0 ? (numerator + 5000) / 10000 : (numerator - 5000) / 10000;
}

}  // namespace fp
