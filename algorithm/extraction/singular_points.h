#pragma once
// Singular points from their block candidates: candidates are clustered, each cluster of one
// type is placed at the pixel of greatest orientation spread and given a direction.

#include <vector>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/singular_candidates.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

struct SingularPoint {
  int x;          // pixel column of the 500-dpi image
  int y;          // pixel row
  int direction;  // 0..239
  int type;       // kSingularCore, kSingularDelta, kSingularDoubleCore or another index
};

// The 5 x 5 orientation spread around (x, y) of a mask image (orientation bytes as stored, 127
// undefined): 0 at an undefined centre; undefined neighbours are skipped.
int OrientationVariance(const Image& mask, int x, int y);

// Direction 0..239 from (x, y) toward the point of a ring of radius 40 whose walk back to the
// centre follows the flow most closely.
int SingularPointDirection(const Image& mask, int x, int y);

// Clusters of candidates less than two blocks apart, in list order; a cluster of mixed types
// yields nothing. At most kMaxSingularPoints are kept.
std::vector<SingularPoint> LocateSingularPoints(const Image& mask,
                                                const std::vector<SingularCandidate>& candidates);

}  // namespace fp
