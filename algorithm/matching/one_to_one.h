#pragma once
// The final sum in which each pair entry counts in at most one matched group.

#include <cstdint>
#include <span>
#include <vector>

#include "algorithm/matching/candidate.h"

namespace fp {

// Room reused from one comparison to the next.
struct OneToOneScratch {
  std::vector<std::uint8_t> grouped;
  std::vector<std::int32_t> byProbeStart, byProbe, byGalleryStart, byGallery;
  std::vector<std::int32_t> probeCursor, galleryCursor;
  std::vector<std::int32_t> probeStamp, galleryStamp;
  std::vector<std::int32_t> thisPass, nextPass, members;
};

// A group starts at the first candidate in no group and takes in, pass after pass in list order,
// every free candidate that shares its probe or gallery entry with a member, until a pass adds
// none or the group reaches 255 members (that last one stays free for later groups). A group of
// up to three adds its best similarity; a larger one adds, for as many times as the smaller of
// its distinct probe and gallery entries, the best similarity among the unused members sharing
// the key of the first unused one, the key being the entry kind with fewer distinct values.
// Entries are indexes below probeEntries and galleryEntries.
std::int64_t SumOneToOneGroups(std::span<const Candidate> kept, int probeEntries,
                               int galleryEntries, OneToOneScratch& scratch);

}  // namespace fp
