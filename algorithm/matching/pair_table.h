#pragma once
// Minutia pairs described by what does not change when a finger moves or turns: the pair's
// length and the angles its two minutiae make with the line between them.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "algorithm/record/decoded_feature.h"

namespace fp {

// Room of one pair table; larger pair budgets are cut to it.
inline constexpr int kMaxPairEntries = 5000;

struct PairEntry {
  int length;         // IntegerDistance of the two minutiae
  int lineDirection;  // direction of the line from first to second, 0..119
  int firstAngle;     // line direction seen from the first minutia, 0..239
  int secondAngle;    // reverse line direction seen from the second minutia, 0..239
  int first;          // minutia indexes in the feature
  int second;
};

struct PairTable {
  std::vector<PairEntry> entries;
  // Entry indexes by first angle, bucket after bucket, each bucket in the order the entries
  // were written: bucket b is bucketed[bucketStart[b]] up to bucketed[bucketStart[b + 1]].
  std::vector<std::int32_t> bucketed;
  std::array<std::int32_t, kDirectionsPerTurn + 1> bucketStart{};
  int longestPlusOne = 0;  // longest pair length kept plus 1; set by the probe form only

  std::span<const std::int32_t> Bucket(int b) const {
    return std::span<const std::int32_t>(bucketed).subspan(
        static_cast<std::size_t>(bucketStart[b]),
        static_cast<std::size_t>(bucketStart[b + 1] - bucketStart[b]));
  }
};

// Room reused by BuildProbePairs.
struct PairSelection {
  struct Pair {
    int length, first, second;
  };
  std::vector<Pair> pairs, sorted;
  std::vector<std::int32_t> lengthCounts;
};

// Fills the line direction and the two angles of an entry whose first and second are set.
void FillPairRecord(const DecodedFeature& feature, PairEntry& entry);

// Both directions of the shortest maxPairs / 2 pairs with minLength <= length < maxLength;
// returns the number of entries.
int BuildProbePairs(const DecodedFeature& feature, int maxPairs, int maxLength, int minLength,
                    PairTable& table, PairSelection& selection);

// One direction of the first maxPairs pairs j < k with minLength < length < limit (the probe's
// longest length plus 1); returns the number of entries.
int BuildGalleryPairs(const DecodedFeature& feature, int maxPairs, int limit, int minLength,
                      PairTable& table);

}  // namespace fp
