#pragma once
// Three impressions of one finger become one template: every minutia seen in at least two of
// them, brought onto the base impression and averaged.

#include <array>
#include <initializer_list>

#include "algorithm/enrolment/correspondences.h"
#include "algorithm/matching/match_result.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

inline constexpr int kImpressions = 3;
inline constexpr int kNoBase = -1;

// One directed comparison of two impressions.
struct ComparisonBlock {
  int probe = 0;  // impression numbers
  int gallery = 0;
  MatchResult result;
  DecodedFeature galleryCopy;  // turned and moved onto the probe by the comparison
  CorrespondenceList list;     // (probe minutia, gallery minutia)
  CorrespondenceList tangles;
};

// Room of one consolidation, in the order probe, gallery: (0, 1), (0, 2), (1, 0), (1, 2),
// (2, 0), (2, 1).
struct ConsolidationWork {
  std::array<ComparisonBlock, 6> blocks;
};

// Matches the block's probe impression against its gallery copy, which is left aligned onto
// the probe; returns the similarity, or kStatusTooManyCandidates.
int MatchPairwise(MatchWorkArea& work, const FPAlgContext& context, const DecodedFeature& probe,
                  ComparisonBlock& block, int threshold);

// Fills the template's minutiae (sorted by y) and answers the base impression 0..2, or kNoBase
// when a comparison falls below threshold or cannot be made.
int ConsolidateImpressions(const std::array<const DecodedFeature*, kImpressions>& impressions,
                           DecodedFeature& templateFeature, int threshold,
                           const FPAlgContext& context, MatchWorkArea& work,
                           ConsolidationWork& consolidation);

// The mean of two or three directions (0..239), taken the short way round: when they spread
// over half a turn or more, those of 120 and above count as negative.
int MeanDirection(std::initializer_list<int> directions);

// Orders the minutiae by y with a selection sort: position i takes the first smallest y among
// positions i onwards, by exchange.
void SortMinutiaeByY(DecodedFeature& feature);

}  // namespace fp
