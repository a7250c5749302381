/*
 * Manages the matcher's reusable work area and readies the two sides of a comparison in it. The
 * probe side comes first, because the length bound of its pair table and the presence of its core
 * steer how the gallery side is built. The side to be turned is filled by CopyFeatureInUse before
 * its pairs are made. As the area outlives a comparison, each step must replace what the previous
 * one left behind.
 */
#include "algorithm/matching/match_work_area.h"

#include <algorithm>
#include <new>

#include "algorithm/matching/geometry.h"

namespace fp {
namespace {

// The index of the only core among the singular points, or -1.
int SingleCore(const DecodedFeature& feature) {
  int core = -1;
  for (int i = 0; i < feature.singularCount; ++i) {
    if (feature.singularType[i] != kSingularCore) continue;
    // A second core makes the reference point ambiguous, so the feature counts as having none.
    if (core >= 0) return -1;
    core = i;
  }
  return core;
}

void SetCoreDistances(MatchSide& side, int core) {
  const DecodedFeature& f = side.feature;
  side.coreFlag = true;
  for (int m = 0; m < f.minutiaCount; ++m) {
    // Distances come out odd: differences of 6 and 8 give 11, not 10. Both sides round alike, so
    // they remain comparable.
    side.coreDistance[m] = IntegerDistance(std::int64_t{f.minutiaX[m]} - f.singularX[core],
                                           std::int64_t{f.minutiaY[m]} - f.singularY[core]);
  }
}

}  // namespace

MatchWorkArea* AllocMatchWorkArea() { return new (std::nothrow) MatchWorkArea(); }

void FreeMatchWorkArea(MatchWorkArea* area) { delete area; }

MatchWorkArea* EnsureMatchWorkArea(FPAlgContext& context) {
  // After a failed allocation the pointer stays null, and the next comparison tries again.
  if (context.matchWork == nullptr) context.matchWork = AllocMatchWorkArea();
  return context.matchWork;
}

void CopyFeatureInUse(const DecodedFeature& source, MatchSide& side) {
  DecodedFeature& f = side.feature;
  f.imageQuality = source.imageQuality;
  f.minutiaCount = source.minutiaCount;
  const auto copyInUse = [](const int* from, int count, int* to) {
    std::copy_n(from, std::clamp(count, 0, kMaxMinutiae), to);
  };
  copyInUse(source.minutiaX, source.minutiaCount, f.minutiaX);
  copyInUse(source.minutiaY, source.minutiaCount, f.minutiaY);
  copyInUse(source.minutiaDirection, source.minutiaCount, f.minutiaDirection);
  copyInUse(source.minutiaType, source.minutiaCount, f.minutiaType);
  copyInUse(source.minutiaQuality, source.minutiaCount, f.minutiaQuality);
  f.singularCount = source.singularCount;
  const int singular = std::clamp(source.singularCount, 0, kMaxSingularPoints);
  std::copy_n(source.singularX, singular, f.singularX);
  std::copy_n(source.singularY, singular, f.singularY);
  std::copy_n(source.singularDirection, singular, f.singularDirection);
  std::copy_n(source.singularType, singular, f.singularType);
  // A decoded map is background beyond its rows, and the scoring changes only the square of its
  // larger side.
  f.mapColumns = source.mapColumns;
  f.mapRows = source.mapRows;
  const int square = std::clamp(std::max(source.mapColumns, source.mapRows), 0, int{kMaxMapSide});
  // Rows left from the previous map must be overwritten too. If that one used 12 rows and this one
  // needs 8, all 12 are copied, and the source's background clears the last four.
  const int rows = std::max(side.mapRowsInUse, square);
  std::copy_n(&source.map[0][0], static_cast<std::size_t>(rows) * kMaxMapSide, &f.map[0][0]);
  side.mapRowsInUse = square;
}

void PrepareProbePairs(MatchSide& probe, const FPAlgContext& context, PairSelection& selection) {
  BuildProbePairs(probe.feature, context.maxProbePairs, context.maxPairLength,
                  context.minPairLength, probe.pairs, selection);
  // Reset first, since the flag may still be set from an earlier comparison.
  probe.coreFlag = false;
  probe.coreIndex = context.coreDistanceFeature != 0 ? SingleCore(probe.feature) : -1;
  if (probe.coreIndex >= 0) SetCoreDistances(probe, probe.coreIndex);
}

void PrepareGalleryPairs(const FPAlgContext& context, int probeLongestPlusOne, MatchSide& side,
                         bool probeHasCore) {
  const DecodedFeature& f = side.feature;
  BuildGalleryPairs(f, context.maxGalleryPairs, probeLongestPlusOne, context.minPairLength,
                    side.pairs);
  side.coreFlag = false;
  // Core distances take part only when both sides have exactly one core; the feature switch acts
  // through the probe, whose index is -1 when it is off.
  side.coreIndex = probeHasCore ? SingleCore(f) : -1;
  if (side.coreIndex >= 0) SetCoreDistances(side, side.coreIndex);

  int largestX = 0, smallestX = 10000, largestY = 0, smallestY = 10000;
  for (int m = 0; m < f.minutiaCount; ++m) {
    largestX = std::max(largestX, f.minutiaX[m]);
    smallestX = std::min(smallestX, f.minutiaX[m]);
    largestY = std::max(largestY, f.minutiaY[m]);
    smallestY = std::min(smallestY, f.minutiaY[m]);
  }
  // This is the middle of the bounding box, not the mean: x from 40 to 201 gives 120. With no
  // minutiae the starting bounds give 5000.
  side.centreX = (largestX + smallestX) / 2;
  side.centreY = (largestY + smallestY) / 2;
}

}  // namespace fp
