/*
 * Compares two records inside the work area owned by the context. MatchFeatures checks the
 * arguments, obtains that area and resets the result; Compare then decodes both records, prepares
 * a probe side and a working copy of the gallery, and scores them. A score inside the re-score
 * band leads to a second scoring with the roles exchanged.
 */
#include "algorithm/matching/match_features.h"

#include <new>

#include "algorithm/matching/match_work_area.h"
#include "algorithm/matching/rotation.h"
#include "algorithm/matching/saturating.h"
#include "algorithm/matching/score_pairs.h"
#include "algorithm/record/record_codec.h"
#include "algorithm/record/status_codes.h"

namespace fp {
namespace {

int Compare(const FPAlgContext& context, std::span<const std::uint8_t> probeRecord,
            std::span<const std::uint8_t> galleryRecord, MatchResult* result, MatchWorkArea& work) {
  BuildRotationMask(context.maxRotation, work.rotationMask);
  MatchSide& probe = work.probe;
  MatchSide& gallery = work.gallery;
  MatchSide& working = work.working;
  if (DecodeFeatureRecord(probeRecord, probe.feature) < 0) return kStatusMalformedRecord;
  if (DecodeFeatureRecord(galleryRecord, gallery.feature) < 0) return kStatusMalformedRecord;
  PrepareProbePairs(probe, context, work.selection);
  // Scoring turns and moves the working side, so it gets a copy; the decoded gallery must stay
  // intact to serve as probe in the swapped scoring.
  CopyFeatureInUse(gallery.feature, working);
  PrepareGalleryPairs(context, probe.pairs.longestPlusOne, working, probe.coreIndex >= 0);
  std::int64_t score = ScorePairs(probe, working, context.matchThreshold, result, context, work);
  if (score < 0) return static_cast<int>(score);

  if (context.rescoreLow <= score && score <= context.rescoreHigh) {
    PrepareProbePairs(gallery, context, work.selection);
    CopyFeatureInUse(probe.feature, working);
    PrepareGalleryPairs(context, gallery.pairs.longestPlusOne, working, gallery.coreIndex >= 0);
    // Null is passed so that rotation, shift and pairs keep describing the first scoring, gallery
    // onto probe.
    const int swapped =
        ScorePairs(gallery, working, context.matchThreshold, nullptr, context, work);
    if (swapped < 0) return swapped;
    // Scores of 50 and 61 average to 55, which may fall on the other side of the threshold than
    // the first score did.
    score = (score + swapped) / 2;
  }

  if (result != nullptr) result->score = ClampToInt(score);
  // A score equal to the threshold is rejected.
  return score > context.matchThreshold ? kMatchAccepted : kMatchRejected;
}

}  // namespace

int MatchFeatures(FPAlgContext* context, std::span<const std::uint8_t> probe,
                  std::span<const std::uint8_t> gallery, MatchResult* result) {
  if (context == nullptr) return kStatusNullContext;
  if (probe.data() == nullptr || gallery.data() == nullptr) return kStatusNullArgument;
  MatchWorkArea* work = EnsureMatchWorkArea(*context);
  if (work == nullptr) return kStatusWorkAreaUnavailable;
  if (result != nullptr) {
    if (result->size != kMatchResultShortSize && result->size != kMatchResultFullSize) {
      return kStatusBadArgument;
    }
    result->score = result->rotation = result->dx = result->dy = 0;
    if (result->size == kMatchResultFullSize) result->pairCount = 0;
  }
  try {
    return Compare(*context, probe, gallery, result, *work);
  } catch (const std::bad_alloc&) {
    // Tables that grow during scoring can also run out of memory; this reports it like a missing
    // work area.
    return kStatusWorkAreaUnavailable;
  }
}

}  // namespace fp
