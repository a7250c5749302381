#pragma once
// The similarity of a probe and a gallery whose pair tables are built.

#include "algorithm/matching/match_result.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"

namespace fp {

// Scores probe A against the gallery side C, which it turns and moves onto A. Between stages the
// normalised running score is compared with threshold, and a weak comparison ends with 0. A full
// result receives the matched minutia pairs; any result the rotation and translation. The rotation
// mask of the work area must be built. kStatusTooManyCandidates when the candidates do not fit
// their list.
int ScorePairs(const MatchSide& a, MatchSide& c, int threshold, MatchResult* result,
               const FPAlgContext& context, MatchWorkArea& work);

}  // namespace fp
