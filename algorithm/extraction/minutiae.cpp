/*
 * Scans a working copy of the skeleton for pixels with crossing number 1 or 3 and traces the
 * ridges leaving each one to get a direction. The traces erase pixels as they walk and restore
 * them before returning, so every candidate meets the full skeleton. A failed trace still yields a
 * minutia, whose negative direction marks it for later removal.
 */
#include "algorithm/extraction/minutiae.h"

#include <algorithm>
#include <cstdlib>

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/neighbourhood.h"
#include "algorithm/extraction/orientation_estimate.h"
#include "algorithm/extraction/skeleton.h"
#include "algorithm/matching/geometry.h"

namespace fp {

namespace {

constexpr int kTraceSteps = 20;
constexpr int kShortestBranch = 10;

// Traces step only from pixels off the image's outer rows and columns.
bool OffOuterFrame(const Image& image, int x, int y) {
  return IsInterior(image.width(), image.height(), x, y);
}

}  // namespace

int TraceEndingDirection(Image& skeleton, int x, int y) {
  ErasedTrail trail;
  int cx = x;
  int cy = y;
  int steps = 0;
  while (steps < kTraceSteps && OffOuterFrame(skeleton, cx, cy) &&
         CrossingNumber(skeleton, cx, cy) == 1) {
    const int fromX = cx;
    const int fromY = cy;
    RidgeStep(skeleton, cx, cy);
    // Erasing the pixel just left makes the next one a ridge end again, which the loop condition
    // requires and which keeps the walk from turning back.
    trail.Erase(skeleton, fromX, fromY);
    ++steps;
  }
  trail.Restore(skeleton);
  return steps == kTraceSteps ? VectorDirection(cx - x, cy - y) : kUntracedDirection;
}

int TraceBifurcationDirection(Image& skeleton, int x, int y) {
  // One trail serves all three branches: a walked branch stays erased, so the next round has to
  // take another.
  ErasedTrail trail;
  int directions[3];
  for (int& direction : directions) {
    SideNeighbourGuard guard;
    int cx = x;
    int cy = y;
    int steps = 0;
    while (steps < kTraceSteps && OffOuterFrame(skeleton, cx, cy)) {
      // Close to the junction the other branches still touch the path, so the crossing number is
      // tested only from the fourth step on.
      if (steps >= 3 && CrossingNumber(skeleton, cx, cy) != 1) break;
      const int fromX = cx;
      const int fromY = cy;
      if (RidgeStep(skeleton, cx, cy)) trail.Erase(skeleton, fromX, fromY);
      ++steps;
      if (steps == 1) guard.Close(skeleton, x, y, cx - fromX, cy - fromY);
      if (steps == 2) guard.Open(skeleton);
    }
    // The walk can stop at the frame after one step, with the guard still closed.
    guard.Open(skeleton);
    if (steps < kShortestBranch) {
      trail.Restore(skeleton);
      return kShortBranch;
    }
    direction = VectorDirection(cx - x, cy - y);
  }
  trail.Restore(skeleton);

  const int a = directions[0];
  const int b = directions[1];
  const int c = directions[2];
  const int gaps[3] = {DirectionGap(c, b), DirectionGap(b, a), DirectionGap(c, a)};
  const int pairs[3][2] = {{c, b}, {b, a}, {c, a}};
  int closest = 0;
  for (int i = 1; i < 3; ++i)
    if (gaps[i] < gaps[closest]) closest = i;
  const int widest = std::max({gaps[0], gaps[1], gaps[2]});
  // A full circle is 240 units, so this gives up when two branches coincide or when all gaps are
  // below 90 degrees.
  if (gaps[closest] == 0 || widest < 60) return kUntracedDirection;

  const int p = pairs[closest][0];
  const int q = pairs[closest][1];
  const int spread = std::abs(p - q);
  if (spread <= 120) return (p + q) / 2;
  // The pair straddles zero: 230 and 20 have spread 210, so the mean is 15 + 230 = 245, which
  // wraps to 5.
  int mean = (240 - spread) / 2 + std::max(p, q);
  if (mean >= 240) mean -= 240;
  return mean;
}

int MinutiaQuality(const Image& mask, int x, int y) {
  const int own = mask.at(x, y) & kMaskOrientation;
  if (own == kUndefinedOrientation) return 0;
  int sum = 0;
  int count = 0;
  for (int ny = y - 10; ny <= y + 10; ++ny) {
    for (int nx = x - 10; nx <= x + 10; ++nx) {
      if (!mask.contains(nx, ny)) continue;
      const int other = mask.at(nx, ny) & kMaskOrientation;
      if (other == kUndefinedOrientation) continue;
      const int d = std::abs(other - own);
      // Orientations repeat after 120, so 5 and 115 differ by 10, and no difference exceeds 60.
      sum += std::min(d, 120 - d);
      ++count;
    }
  }
  return count == 0 ? 0 : sum * 255 / (count * 60);
}

std::vector<Minutia> DetectMinutiae(const Image& skeleton, const Image& mask) {
  std::vector<Minutia> minutiae;
  Image work = skeleton;
  for (int y = 2; y < work.height() - 2; ++y) {
    for (int x = 2; x < work.width() - 2; ++x) {
      if (mask.at(x, y) & kMaskBackground) continue;
      const int crossing = CrossingNumber(work, x, y);
      if (crossing != 1 && crossing != 3) continue;
      // Failed traces count toward the limit too, and once it is reached the lower rows are not
      // searched.
      if (minutiae.size() == static_cast<std::size_t>(kMaxMinutiae)) return minutiae;
      const bool ending = crossing == 1;
      const int direction =
          ending ? TraceEndingDirection(work, x, y) : TraceBifurcationDirection(work, x, y);
      minutiae.push_back(
          {x, y, direction, ending ? kEnding : kBifurcation, MinutiaQuality(mask, x, y)});
    }
  }
  return minutiae;
}

}  // namespace fp
