#pragma once
// A probe pair entry and a gallery pair entry that resemble each other.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fp {

// The similarity of a candidate never exceeds this, whatever the tolerances.
inline constexpr int kMaxCandidateSimilarity = 127;

// Room of the candidate list: more than the default pair budgets can fill (700 / 2 probe pairs
// both ways against 1400 gallery pairs), and a bound on the work and memory that larger budgets
// can ask for. A comparison that finds more fails.
inline constexpr std::size_t kMaxCandidates = std::size_t{1} << 20;

struct Candidate {
  std::int8_t similarity;
  std::int32_t gallery;  // entry index in the gallery's pair table
  std::int32_t probe;    // entry index in the probe's pair table
};

// Sums, over each run of candidates with the same probe entry, the largest similarity of the run.
std::int64_t SumBestPerProbeEntry(std::span<const Candidate> candidates);

}  // namespace fp
