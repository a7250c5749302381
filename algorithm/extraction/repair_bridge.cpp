/*
 * Closes gaps between ridge endings, which are pixels with crossing number 1. Each ending's own
 * ridge is traced and erased for a while, the surroundings are searched for an ending that faces
 * it, and the erased pixels are put back before a line is drawn. The skeleton is edited in place
 * throughout, so each trace must be restored before the next step relies on the image.
 */
#include "algorithm/extraction/repair_bridge.h"

#include <algorithm>

#include "algorithm/extraction/line_walk.h"
#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/neighbourhood.h"
#include "algorithm/extraction/skeleton.h"
#include "algorithm/matching/geometry.h"

namespace fp {

bool PathCrossesRidge(int x1, int y1, int x2, int y2, const Image& skeleton) {
  if (x1 == x2 && y1 == y2) return true;
  bool crosses = false;
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    if ((x != x1 || y != y1) && skeleton.contains(x, y) && skeleton.at(x, y) == kRidgePixel)
      crosses = true;
    // Returning false ends the walk at the first ridge pixel met.
    return !crosses;
  });
  return crosses;
}

void DrawRidgeLine(int x1, int y1, int x2, int y2, Image& skeleton) {
  if (x1 == x2 && y1 == y2) return;
  if (skeleton.contains(x2, y2)) skeleton.at(x2, y2) = kRidgePixel;
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    if (skeleton.contains(x, y)) skeleton.at(x, y) = kRidgePixel;
    return true;
  });
}

namespace {

constexpr int kTraceSteps = 10;
constexpr std::size_t kShortestRidge = 4;
constexpr int kSearchRadius = 15;
// A full turn is 240 units, so 110 is 10 units, or 15 degrees, short of exactly opposite.
constexpr int kFacingGap = 110;

struct TraceEnd {
  int x, y;
};

// Follows the ridge from an ending for up to 10 steps while the pixel stays an interior ending;
// the pixels left behind are erased into the trail.
TraceEnd TraceRidge(Image& skeleton, int x, int y, ErasedTrail& trail) {
  for (int step = 0; step < kTraceSteps; ++step) {
    if (!IsInterior(skeleton.width(), skeleton.height(), x, y) ||
        CrossingNumber(skeleton, x, y) != 1) {
      break;
    }
    // RidgeStep moves x and y, so the old position is kept for erasing. Once it is gone, the next
    // pixel of a plain ridge is an ending in its turn and the loop can go on; a junction stops it.
    const int fromX = x;
    const int fromY = y;
    RidgeStep(skeleton, x, y);
    trail.Erase(skeleton, fromX, fromY);
  }
  return {x, y};
}

// The candidate's own ridge, traced and put back, must be long enough and point back toward
// the ending, whose direction from the candidate is opposite to `toward`.
bool PointsBack(Image& skeleton, int x, int y, int toward) {
  ErasedTrail trail;
  const TraceEnd end = TraceRidge(skeleton, x, y, trail);
  const bool longEnough = trail.size() >= kShortestRidge;
  // Restored before either return, so the test leaves the skeleton as it was.
  trail.Restore(skeleton);
  if (!longEnough) return false;
  const int back = VectorDirection(end.x - x, end.y - y);
  // With toward 0 the way back to the ending is 120: a ridge direction of 5 has a gap of 115 and
  // passes, 20 has a gap of 100 and fails.
  return DirectionGap(back, (toward + 120) % 240) >= kFacingGap;
}

void BridgeFrom(Image& skeleton, int x, int y) {
  ErasedTrail trail;
  const TraceEnd end = TraceRidge(skeleton, x, y, trail);
  if (trail.size() < kShortestRidge) {
    trail.Restore(skeleton);
    return;
  }
  // The ridge stays erased during the search, so its traced pixels neither block a path nor count
  // as candidates. The pixel where the trace stopped may look like an ending, but it lies in
  // direction intoRidge itself and fails the facing test.
  const int intoRidge = VectorDirection(end.x - x, end.y - y);
  // The window stops one pixel short of the image's sides, which keeps the neighbours of every
  // candidate inside.
  const int top = std::max(y - kSearchRadius, 1);
  const int bottom = std::min(y + kSearchRadius, skeleton.height() - 2);
  const int left = std::max(x - kSearchRadius, 1);
  const int right = std::min(x + kSearchRadius, skeleton.width() - 2);
  bool found = false;
  int toX = 0;
  int toY = 0;
  for (int cy = top; cy <= bottom && !found; ++cy) {
    for (int cx = left; cx <= right && !found; ++cx) {
      if (CrossingNumber(skeleton, cx, cy) != 1) continue;
      if (PathCrossesRidge(x, y, cx, cy, skeleton)) continue;
      const int toward = VectorDirection(cx - x, cy - y);
      if (DirectionGap(toward, intoRidge) < kFacingGap) continue;
      if (!PointsBack(skeleton, cx, cy, toward)) continue;
      found = true;
      toX = cx;
      toY = cy;
    }
  }
  trail.Restore(skeleton);
  if (!found) return;
  WalkLine(x, y, toX, toY, [&](int px, int py) {
    skeleton.at(px, py) = kRidgePixel;
    return true;
  });
}

}  // namespace

Image BridgeRidgeGaps(Image skeleton, const Image& mask) {
  for (int y = 1; y < skeleton.height() - 1; ++y) {
    for (int x = 1; x < skeleton.width() - 1; ++x) {
      // The mask is tested for the starting ending, not for the one it is joined to.
      if (mask.at(x, y) & kMaskBackground) continue;
      if (CrossingNumber(skeleton, x, y) == 1) BridgeFrom(skeleton, x, y);
    }
  }
  return skeleton;
}

}  // namespace fp
