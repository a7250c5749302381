/*
 * Turns a feature's minutiae into a table of pairs and indexes it by first angle, so that a search
 * can visit just the entries with nearby angles. Both builders measure each pair, filter on
 * length, let FillPairRecord derive the angles and finish with FillBuckets, which has to come last
 * because it stores indexes into the finished entries. The probe form keeps the shortest pairs and
 * writes each in both directions. The gallery form takes pairs in scan order, in one direction, so
 * the doubled probe entries cover either way of laying one pair on the other.
 */
#include "algorithm/matching/pair_table.h"

#include <algorithm>
#include <array>

#include "algorithm/matching/geometry.h"

namespace fp {
namespace {

// Lengths never exceed the out-of-range distance, so no histogram needs more bins.
constexpr int kLengthBins = kDistanceOutOfRange + 1;

int MinutiaDistance(const DecodedFeature& feature, int j, int k) {
  return IntegerDistance(std::int64_t{feature.minutiaX[j]} - feature.minutiaX[k],
                         std::int64_t{feature.minutiaY[j]} - feature.minutiaY[k]);
}

// Whether the distance of minutiae j and k is surely at or above limit, known without the root:
// a root at or above a limit of at most 8192 needs a square at or above its square.
bool SurelyAtOrBeyond(const DecodedFeature& feature, int j, int k, int limit) {
  // False means only that the answer is not known here; the caller then has to take the exact
  // distance.
  if (limit <= 0 || limit > 8192) return false;
  const std::int64_t dx = std::int64_t{feature.minutiaX[j]} - feature.minutiaX[k];
  const std::int64_t dy = std::int64_t{feature.minutiaY[j]} - feature.minutiaY[k];
  return dx * dx + dy * dy >= std::int64_t{limit} * limit;
}

// Sorts the entry indexes into their first angles' buckets, keeping their order in each.
void FillBuckets(PairTable& table) {
  std::array<std::int32_t, kDirectionsPerTurn + 1>& start = table.bucketStart;
  start.fill(0);
  // Counting one slot up makes the running sum leave each bucket's start in its own slot. First
  // angles 3, 0, 3 give start[1] = 1 and start[4] = 2, then after summing start[3] = 1 and
  // start[4] = 3, so bucket 3 holds positions 1 and 2. Angles have to lie in 0..239.
  for (const PairEntry& entry : table.entries) ++start[entry.firstAngle + 1];
  for (int b = 0; b < kDirectionsPerTurn; ++b) start[b + 1] += start[b];
  table.bucketed.resize(table.entries.size());
  std::array<std::int32_t, kDirectionsPerTurn> next;
  // The write positions advance in a copy, since Bucket() needs the starts unchanged.
  std::copy_n(start.begin(), kDirectionsPerTurn, next.begin());
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    table.bucketed[static_cast<std::size_t>(next[table.entries[i].firstAngle]++)] =
        static_cast<std::int32_t>(i);
  }
}

// Shortest first; pairs of equal length come in the reverse of their order.
void SortByLength(PairSelection& selection, int maxLength) {
  // Every kept length is below maxLength, so it has a bin. A maxLength of zero or less leaves no
  // pairs, and one bin is enough.
  const int bins = std::clamp(maxLength, 1, kLengthBins);
  std::vector<std::int32_t>& next = selection.lengthCounts;
  next.assign(static_cast<std::size_t>(bins), 0);
  for (const PairSelection::Pair& pair : selection.pairs) ++next[pair.length];
  std::int32_t position = 0;
  for (std::int32_t& count : next) {
    const std::int32_t n = count;
    count = position;
    position += n;
  }
  selection.sorted.resize(selection.pairs.size());
  // Walking backwards puts later pairs first within a length. When the budget cuts through a run
  // of equal lengths, the pairs scanned last are the ones that survive.
  for (auto pair = selection.pairs.rbegin(); pair != selection.pairs.rend(); ++pair) {
    selection.sorted[next[pair->length]++] = *pair;
  }
  std::swap(selection.pairs, selection.sorted);
}

}  // namespace

void FillPairRecord(const DecodedFeature& feature, PairEntry& entry) {
  // The direction of the vector from the first minutia to the second.
  const int theta = LookupDirection(feature.minutiaX[entry.second], feature.minutiaY[entry.second],
                                    feature.minutiaX[entry.first], feature.minutiaY[entry.first]);
  // The line has no sense of direction, so theta 200 and its reverse 80 are both stored as 80.
  entry.lineDirection = theta % 120;
  entry.firstAngle = DirectionDifference(theta, feature.minutiaDirection[entry.first]);
  entry.secondAngle =
      DirectionDifference((theta + 120) % 240, feature.minutiaDirection[entry.second]);
}

int BuildProbePairs(const DecodedFeature& feature, int maxPairs, int maxLength, int minLength,
                    PairTable& table, PairSelection& selection) {
  selection.pairs.clear();
  for (int j = 0; j < feature.minutiaCount; ++j) {
    for (int k = j + 1; k < feature.minutiaCount; ++k) {
      // Far pairs are dropped on the squared distance, which spares them the root.
      if (SurelyAtOrBeyond(feature, j, k, maxLength)) continue;
      const int length = MinutiaDistance(feature, j, k);
      if (length >= minLength && length < maxLength) selection.pairs.push_back({length, j, k});
    }
  }

  // Each pair becomes two entries, so the budget in pairs is half the budget in entries.
  const std::size_t budget =
      static_cast<std::size_t>(std::clamp(maxPairs / 2, 0, kMaxPairEntries / 2));
  // With fewer pairs than the budget, all stay in scan order. Entry order matters later, as it
  // sets the order of the buckets and so of the candidates.
  if (selection.pairs.size() >= budget) {
    SortByLength(selection, maxLength);
    selection.pairs.resize(budget);
  }

  table.entries.clear();
  table.longestPlusOne = 0;
  for (const PairSelection::Pair& pair : selection.pairs) {
    // This is an exclusive limit for the gallery's lengths. It stays 0 when the probe has no
    // pairs, and the gallery form then accepts none either.
    table.longestPlusOne = std::max(table.longestPlusOne, pair.length + 1);
    PairEntry entry{pair.length, 0, 0, 0, pair.first, pair.second};
    FillPairRecord(feature, entry);
    table.entries.push_back(entry);
    // Seen from the other end the line direction is the same and the two angles change places, so
    // nothing is computed again.
    table.entries.push_back({entry.length, entry.lineDirection, entry.secondAngle, entry.firstAngle,
                             entry.second, entry.first});
  }
  FillBuckets(table);
  return static_cast<int>(table.entries.size());
}

int BuildGalleryPairs(const DecodedFeature& feature, int maxPairs, int limit, int minLength,
                      PairTable& table) {
  table.entries.clear();
  const std::size_t room = static_cast<std::size_t>(std::clamp(maxPairs, 0, kMaxPairEntries));
  for (int j = 0; j < feature.minutiaCount && table.entries.size() < room; ++j) {
    for (int k = j + 1; k < feature.minutiaCount && table.entries.size() < room; ++k) {
      if (SurelyAtOrBeyond(feature, j, k, limit)) continue;
      const int length = MinutiaDistance(feature, j, k);
      // The lower bound is exclusive here, unlike in BuildProbePairs: a pair of exactly minLength
      // is left out.
      if (length > minLength && length < limit) {
        PairEntry entry{length, 0, 0, 0, j, k};
        FillPairRecord(feature, entry);
        table.entries.push_back(entry);
      }
    }
  }
  FillBuckets(table);
  return static_cast<int>(table.entries.size());
}

}  // namespace fp
