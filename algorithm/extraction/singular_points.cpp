#include "algorithm/extraction/singular_points.h"

#include <algorithm>
#include <cstdlib>

#include "algorithm/extraction/block_orientation.h"
#include "algorithm/extraction/line_walk.h"
#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/orientation_estimate.h"
#include "algorithm/matching/geometry.h"

namespace fp {

namespace {

// The difference of two orientations on the half circle of 120. An undefined orientation (127)
// entering here is counted as an angle, which can make the term negative.
int OrientationDistance(int a, int b) {
  const int d = std::abs(a - b);
  return std::min(d, 120 - d);
}

constexpr int kRingRadius = 40;

}  // namespace

int OrientationVariance(const Image& mask, int x, int y) {
  const int centre = mask.at(x, y);
  if (centre == kUndefinedOrientation) return 0;
  int spread = 0;
  for (int ny = y - 2; ny <= y + 2; ++ny) {
    for (int nx = x - 2; nx <= x + 2; ++nx) {
      if (!mask.contains(nx, ny)) continue;
      const int value = mask.at(nx, ny);
      if (value != kUndefinedOrientation) spread += OrientationDistance(value, centre);
    }
  }
  return spread;
}

int SingularPointDirection(const Image& mask, int x, int y) {
  int bestMean = 120;
  int direction = 0;
  for (int dy = -kRingRadius; dy <= kRingRadius; ++dy) {
    for (int dx = -kRingRadius; dx <= kRingRadius; ++dx) {
      if (std::abs(dx * dx + dy * dy - kRingRadius * kRingRadius) >= kRingRadius) continue;
      const int toward = VectorDirection(dx, dy);
      const int line = toward % 120;
      int sum = 0;
      int count = 0;
      WalkLine(x + dx, y + dy, x, y, [&](int px, int py) {
        if (mask.contains(px, py)) {
          sum += OrientationDistance(mask.at(px, py) & kMaskOrientation, line);
          ++count;
        }
        return true;
      });
      const int mean = count == 0 ? 60 : sum / count;
      if (mean < bestMean) {
        bestMean = mean;
        direction = toward;
      }
    }
  }
  return direction;
}

namespace {

struct Best {
  int spread = -1;
  int x = 0;
  int y = 0;

  void Offer(const Image& mask, int px, int py) {
    const int value = OrientationVariance(mask, px, py);
    if (value > spread) spread = value, x = px, y = py;
  }
};

// Indexes of the cluster grown from the first untaken candidate; marks them taken.
std::vector<std::size_t> GrowCluster(const std::vector<SingularCandidate>& candidates,
                                     std::vector<bool>& taken) {
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!taken[i]) {
      taken[i] = true;
      members.push_back(i);
      break;
    }
  }
  bool grew = true;
  while (grew) {
    grew = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (taken[i]) continue;
      for (const std::size_t member : members) {
        const int dx = candidates[i].blockX - candidates[member].blockX;
        const int dy = candidates[i].blockY - candidates[member].blockY;
        if (dx * dx + dy * dy < 4) {
          taken[i] = true;
          members.push_back(i);
          grew = true;
          break;
        }
      }
    }
  }
  return members;
}

}  // namespace

std::vector<SingularPoint> LocateSingularPoints(const Image& mask,
                                                const std::vector<SingularCandidate>& candidates) {
  std::vector<SingularPoint> points;
  std::vector<bool> taken(candidates.size(), false);
  while (std::find(taken.begin(), taken.end(), false) != taken.end()) {
    const std::vector<std::size_t> members = GrowCluster(candidates, taken);
    const int type = candidates[members.front()].type;
    const bool sameType = std::all_of(members.begin(), members.end(),
                                      [&](std::size_t i) { return candidates[i].type == type; });
    if (!sameType) continue;

    Best best;
    for (const std::size_t i : members) {
      const int left = candidates[i].blockX * kBlockSize;
      const int top = candidates[i].blockY * kBlockSize;
      for (int py = top; py < top + kBlockSize; ++py)
        for (int px = left; px < left + kBlockSize; ++px) best.Offer(mask, px, py);
    }
    const int centreX = best.x;
    const int centreY = best.y;
    for (int py = centreY - 16; py <= centreY + 16; ++py)
      for (int px = centreX - 16; px <= centreX + 16; ++px)
        if (mask.contains(px, py)) best.Offer(mask, px, py);

    if (points.size() < static_cast<std::size_t>(kMaxSingularPoints))
      points.push_back({best.x, best.y, SingularPointDirection(mask, best.x, best.y), type});
  }
  return points;
}

}  // namespace fp
