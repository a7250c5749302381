#pragma once
// The matcher's room, owned by a context: allocated on its first comparison, kept until the
// context is freed, and overwritten completely by every comparison.

#include <array>
#include <cstdint>
#include <vector>

#include "algorithm/matching/candidate.h"
#include "algorithm/matching/close_entries_sse2.h"
#include "algorithm/matching/one_to_one.h"
#include "algorithm/matching/pair_table.h"
#include "algorithm/matching/rotation.h"
#include "algorithm/matching/translation.h"
#include "algorithm/record/context.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

// One feature of a comparison with its pair table and the data its scoring weighs.
struct MatchSide {
  DecodedFeature feature;
  PairTable pairs;
  int coreIndex = -1;     // the single core, or -1
  bool coreFlag = false;  // core distances are set and take part
  int coreDistance[kMaxMinutiae] = {};
  int centreX = 0;  // centre of the minutiae, set for the side that is turned
  int centreY = 0;
  // The map rows from 0 that may hold other than background (the map starts zero-filled).
  int mapRowsInUse = kMaxMapSide;
};

// Makes side's feature a copy of source as far as the scoring reads it: the counts, the
// minutiae and singular points in use and the whole orientation map, copying only the map rows
// that either may hold other than background.
void CopyFeatureInUse(const DecodedFeature& source, MatchSide& side);

struct MatchWorkArea {
  MatchSide probe;
  MatchSide gallery;  // as decoded
  MatchSide working;  // the gallery (or in the second scoring the probe) turned and moved
  PairSelection selection;
  // The turned side's entries in the order of its pair table's buckets.
  LaidOutEntries galleryByBucket;
  std::vector<Candidate> candidates;
  std::vector<Candidate> kept;  // the agreeing candidates, then those that coincide
  OneToOneScratch oneToOne;
  std::array<std::int64_t, kDirectionsPerTurn> rotationVotes{};
  ShiftVotes xVotes;
  ShiftVotes yVotes;
  std::array<std::uint8_t, kDirectionsPerTurn> rotationMask{};
  // One flag per (probe minutia, gallery minutia): that pair is already in the result.
  std::vector<std::uint8_t> recorded;
};

// Null when memory is exhausted.
MatchWorkArea* AllocMatchWorkArea();
void FreeMatchWorkArea(MatchWorkArea* area);

// The context's work area, created when missing; null when it cannot be.
MatchWorkArea* EnsureMatchWorkArea(FPAlgContext& context);

// Builds the probe's pair table and, with the core-distance feature on and exactly one core,
// its core distances.
void PrepareProbePairs(MatchSide& probe, const FPAlgContext& context, PairSelection& selection);

// Builds the gallery form of the pair table (lengths below probeLongestPlusOne) and the centre of
// the minutiae; core distances when the probe has its core too.
void PrepareGalleryPairs(const FPAlgContext& context, int probeLongestPlusOne, MatchSide& side,
                         bool probeHasCore);

}  // namespace fp
