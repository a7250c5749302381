#include "algorithm/matching/one_to_one.h"

#include <algorithm>
#include <functional>

namespace fp {
namespace {

constexpr std::size_t kGroupLimit = 255;

// Candidate indexes listed by entry, each list in list order (a counting sort); fill is room
// for the write positions.
void IndexByEntry(std::span<const Candidate> kept, int entries, std::int32_t Candidate::*entry,
                  std::vector<std::int32_t>& start, std::vector<std::int32_t>& list,
                  std::vector<std::int32_t>& fill) {
  start.assign(static_cast<std::size_t>(entries) + 1, 0);
  for (const Candidate& candidate : kept) ++start[candidate.*entry + 1];
  for (int e = 0; e < entries; ++e) start[e + 1] += start[e];
  list.resize(kept.size());
  fill.assign(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    list[fill[kept[i].*entry]++] = static_cast<std::int32_t>(i);
  }
}

// The pass simulation: the candidates that the current pass will still reach lie in thisPass,
// those it has already passed in nextPass; both are min-heaps of list positions.
class GroupBuilder {
 public:
  GroupBuilder(std::span<const Candidate> kept, OneToOneScratch& scratch)
      : kept_(kept), s_(scratch) {}

  // Fills s_.members with the group that starts at seed.
  void Build(std::int32_t seed, std::int32_t stamp) {
    stamp_ = stamp;
    s_.members.clear();
    s_.thisPass.clear();
    s_.nextPass.clear();
    position_ = seed;
    Admit(seed);
    while (true) {
      if (s_.thisPass.empty()) {
        if (s_.nextPass.empty()) return;
        std::swap(s_.thisPass, s_.nextPass);
        position_ = -1;
      }
      std::pop_heap(s_.thisPass.begin(), s_.thisPass.end(), std::greater<>());
      const std::int32_t candidate = s_.thisPass.back();
      s_.thisPass.pop_back();
      if (s_.grouped[candidate]) continue;
      position_ = candidate;
      if (s_.members.size() + 1 == kGroupLimit) {
        s_.members.push_back(candidate);
        return;
      }
      Admit(candidate);
    }
  }

 private:
  void Admit(std::int32_t candidate) {
    s_.members.push_back(candidate);
    s_.grouped[candidate] = 1;
    Reach(kept_[candidate].probe, s_.probeStamp, s_.probeCursor, s_.byProbeStart, s_.byProbe);
    Reach(kept_[candidate].gallery, s_.galleryStamp, s_.galleryCursor, s_.byGalleryStart,
          s_.byGallery);
  }

  // The first member with this entry makes every free candidate with it eligible.
  void Reach(std::int32_t entry, std::vector<std::int32_t>& stamps,
             std::vector<std::int32_t>& cursor, const std::vector<std::int32_t>& start,
             const std::vector<std::int32_t>& list) {
    if (stamps[entry] == stamp_) return;
    stamps[entry] = stamp_;
    std::int32_t& first = cursor[entry];
    while (first < start[entry + 1] && s_.grouped[list[first]]) ++first;
    for (std::int32_t i = first; i < start[entry + 1]; ++i) {
      const std::int32_t candidate = list[i];
      if (s_.grouped[candidate]) continue;
      std::vector<std::int32_t>& heap = candidate > position_ ? s_.thisPass : s_.nextPass;
      heap.push_back(candidate);
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
  }

  std::span<const Candidate> kept_;
  OneToOneScratch& s_;
  std::int32_t stamp_ = 0;
  std::int32_t position_ = 0;
};

int CountDistinct(std::span<const std::int32_t> members, std::span<const Candidate> kept,
                  std::int32_t Candidate::*entry) {
  std::int32_t values[kGroupLimit];
  std::size_t n = 0;
  for (std::int32_t member : members) values[n++] = kept[member].*entry;
  std::sort(values, values + n);
  return static_cast<int>(std::unique(values, values + n) - values);
}

std::int64_t GroupSum(std::span<const std::int32_t> members, std::span<const Candidate> kept) {
  if (members.size() <= 3) {
    int best = 0;
    for (std::int32_t member : members) best = std::max<int>(best, kept[member].similarity);
    return best;
  }
  const int probes = CountDistinct(members, kept, &Candidate::probe);
  const int galleries = CountDistinct(members, kept, &Candidate::gallery);
  std::int32_t Candidate::*key = probes > galleries ? &Candidate::gallery : &Candidate::probe;
  bool used[kGroupLimit] = {};
  std::int64_t sum = 0;
  std::size_t first = 0;
  for (int round = std::min(probes, galleries); round > 0; --round) {
    while (first < members.size() && used[first]) ++first;
    if (first == members.size()) break;
    const std::int32_t value = kept[members[first]].*key;
    int best = 0;
    for (std::size_t m = first; m < members.size(); ++m) {
      if (!used[m] && kept[members[m]].*key == value) {
        used[m] = true;
        best = std::max<int>(best, kept[members[m]].similarity);
      }
    }
    sum += best;
  }
  return sum;
}

}  // namespace

std::int64_t SumOneToOneGroups(std::span<const Candidate> kept, int probeEntries,
                               int galleryEntries, OneToOneScratch& scratch) {
  IndexByEntry(kept, probeEntries, &Candidate::probe, scratch.byProbeStart, scratch.byProbe,
               scratch.probeCursor);
  IndexByEntry(kept, galleryEntries, &Candidate::gallery, scratch.byGalleryStart, scratch.byGallery,
               scratch.galleryCursor);
  scratch.probeCursor.assign(scratch.byProbeStart.begin(), scratch.byProbeStart.end() - 1);
  scratch.galleryCursor.assign(scratch.byGalleryStart.begin(), scratch.byGalleryStart.end() - 1);
  scratch.probeStamp.assign(static_cast<std::size_t>(probeEntries), -1);
  scratch.galleryStamp.assign(static_cast<std::size_t>(galleryEntries), -1);
  scratch.grouped.assign(kept.size(), 0);

  GroupBuilder builder(kept, scratch);
  std::int64_t sum = 0;
  std::int32_t stamp = 0;
  for (std::size_t seed = 0; seed < kept.size(); ++seed) {
    if (scratch.grouped[seed]) continue;
    builder.Build(static_cast<std::int32_t>(seed), stamp++);
    sum += GroupSum(scratch.members, kept);
  }
  return sum;
}

}  // namespace fp
