#include "algorithm/extraction/singular_candidates.h"

#include <array>
#include <cstdlib>

#include "algorithm/extraction/block_orientation.h"

namespace fp {

int PoincareIndex(std::span<const std::uint8_t> ring) {
  if (ring.empty()) return 0;
  int previous = ring.back();
  int sum = 0;
  for (const std::uint8_t value : ring) {
    // An orientation and its opposite (120 further on) describe the same line: track whichever
    // lies nearer the previous value, on a circle of 240.
    const int turned = (value + 120) % 256;
    int direct = std::abs(previous - value);
    int opposite = std::abs(previous - turned);
    if (direct > 120) direct = 240 - direct;
    if (opposite > 120) opposite = 240 - opposite;
    if (direct == opposite) return 0;
    const int tracked = opposite < direct ? turned : value;
    int change = tracked - previous;
    if (change > 120) {
      change -= 240;
    } else if (change < -120) {
      change += 240;
    }
    sum += change;
    previous = tracked;
  }
  return sum / 120;
}

namespace {

struct Offset {
  int dx, dy;
};

// Both rings run clockwise on screen.
constexpr std::array<Offset, 8> kInnerRing = {
    {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
constexpr std::array<Offset, 12> kOuterRing = {{{-1, -2},
                                                {0, -2},
                                                {1, -2},
                                                {2, -1},
                                                {2, 0},
                                                {2, 1},
                                                {1, 2},
                                                {0, 2},
                                                {-1, 2},
                                                {-2, 1},
                                                {-2, 0},
                                                {-2, -1}}};

template <std::size_t N>
bool ReadRing(const Image& map, int bx, int by, const std::array<Offset, N>& offsets,
              std::array<std::uint8_t, N>& ring) {
  for (std::size_t i = 0; i < N; ++i) {
    ring[i] = map.at(bx + offsets[i].dx, by + offsets[i].dy);
    if (ring[i] == kUnusableBlock) return false;
  }
  return true;
}

}  // namespace

std::vector<SingularCandidate> FindSingularCandidates(const Image& blockOrientation) {
  std::vector<SingularCandidate> candidates;
  std::array<std::uint8_t, 8> inner{};
  std::array<std::uint8_t, 12> outer{};
  for (int by = 2; by < blockOrientation.height() - 2; ++by) {
    for (int bx = 2; bx < blockOrientation.width() - 2; ++bx) {
      if (!ReadRing(blockOrientation, bx, by, kInnerRing, inner) ||
          !ReadRing(blockOrientation, bx, by, kOuterRing, outer)) {
        continue;
      }
      const int innerIndex = PoincareIndex(inner);
      const int outerIndex = PoincareIndex(outer);
      int type = 0;
      if (innerIndex == outerIndex) {
        type = innerIndex;
      } else if (innerIndex * outerIndex > 0) {
        type = outerIndex;
      }
      if (type == 0) continue;
      if (candidates.size() == kMaxSingularCandidates) return candidates;
      candidates.push_back({bx, by, -1, type});
    }
  }
  return candidates;
}

}  // namespace fp
