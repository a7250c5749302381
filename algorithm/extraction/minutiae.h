#pragma once
// Minutiae of the skeleton: ridge endings and bifurcations with their direction and quality,
// and the filter that weeds out likely false ones.

#include <vector>

#include "algorithm/extraction/image.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

inline constexpr int kEnding = 0;
inline constexpr int kBifurcation = 1;

// Negative directions mark a minutia for removal by CompactMinutiae.
inline constexpr int kUntracedDirection = -20;
inline constexpr int kShortBranch = -666;
inline constexpr int kCrowded = -15;
inline constexpr int kFacingPair = -45;
inline constexpr int kNearEdge = -25;
inline constexpr int kNoTexture = -1;

struct Minutia {
  int x;
  int y;
  int direction;  // 0..239, pointing from the minutia into its ridge; negative when rejected
  int type;       // kEnding or kBifurcation
  int quality;    // 0 (best) .. 255
};

// Direction from an ending into its ridge, traced 20 steps, or kUntracedDirection. The
// skeleton is changed while tracing and put back before the return.
int TraceEndingDirection(Image& skeleton, int x, int y);

// Direction between the two closest of the three branches of a bifurcation, kShortBranch when
// a branch is shorter than 10 steps, kUntracedDirection when the branches are not told apart.
// The skeleton is put back before the return.
int TraceBifurcationDirection(Image& skeleton, int x, int y);

// Orientation disagreement of the 21 x 21 pixels around (x, y) of the mask, 0..255.
int MinutiaQuality(const Image& mask, int x, int y);

// Endings and bifurcations of the finger area in row order; at most kMaxMinutiae are kept.
std::vector<Minutia> DetectMinutiae(const Image& skeleton, const Image& mask);

}  // namespace fp
