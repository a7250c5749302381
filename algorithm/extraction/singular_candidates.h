#pragma once
// Singular-point candidates: blocks of the block orientation map around which the ridge flow
// turns, found by the Poincare index of two rings of blocks.

#include <cstdint>
#include <span>
#include <vector>

#include "algorithm/extraction/image.h"

namespace fp {

inline constexpr std::size_t kMaxSingularCandidates = 64;

struct SingularCandidate {
  int blockX;
  int blockY;
  int direction;  // always -1: a candidate has no direction yet
  int type;       // the Poincare index: 1 core, -1 delta, 2 double core, or another index
};

// The sum of the tracked orientation changes around the ring, divided by 120 (truncated); 0
// when a step is ambiguous. Orientations are 0..119 with 127 undefined, taken as they are.
int PoincareIndex(std::span<const std::uint8_t> ring);

// Candidates in row order, at least two blocks inside the map; the first 64 are kept. A block
// is skipped when either ring holds an unusable block (255).
std::vector<SingularCandidate> FindSingularCandidates(const Image& blockOrientation);

}  // namespace fp
