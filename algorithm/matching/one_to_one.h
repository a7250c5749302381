#pragma once
// The final sum in which each pair entry counts in at most one matched group.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "algorithm/matching/candidate.h"

namespace fp {

// Room reused from one comparison to the next.
struct OneToOneScratch {
  std::vector<std::uint8_t> grouped;
  // The candidates of each probe entry, then of each gallery entry, in list order.
  std::vector<std::int32_t> listStart, lists;
  std::vector<std::int32_t> settled;  // per list: all before this position are grouped
  std::vector<std::int32_t> head;     // per list: the next candidate the pass may take
  std::vector<std::int32_t> stamp;    // per list: the group that reached it
  std::vector<std::int32_t> reached;  // lists first reached in this pass
  std::vector<std::int32_t> walking, members;
  std::vector<std::pair<std::int32_t, std::int32_t>> heap;  // (candidate, list) of this pass
};

// A group starts at the first candidate in no group and takes in, pass after pass in list order,
// every free candidate that shares its probe or gallery entry with a member, until a pass adds
// none or the group reaches 255 members (that last one stays free for later groups). A group of
// up to three adds its best similarity; a larger one adds, for as many times as the smaller of
// its distinct probe and gallery entries, the best similarity among the unused members sharing
// the key of the first unused one, the key being the entry kind with fewer distinct values
// (the probe entry on a tie).
// Entries are indexes below probeEntries and galleryEntries.
std::int64_t SumOneToOneGroups(std::span<const Candidate> kept, int probeEntries,
                               int galleryEntries, OneToOneScratch& scratch);

}  // namespace fp
