#include "algorithm/matching/one_to_one.h"

#include <algorithm>
#include <functional>

namespace fp {
namespace {

constexpr std::size_t kGroupLimit = 255;

// Lists the candidates of every probe entry and then of every gallery entry, each list in
// list order (a counting sort).
void IndexByEntry(std::span<const Candidate> kept, int probeEntries, int galleryEntries,
                  OneToOneScratch& s) {
  const std::size_t lists = static_cast<std::size_t>(probeEntries) + galleryEntries;
  s.listStart.assign(lists + 1, 0);
  for (const Candidate& candidate : kept) {
    ++s.listStart[candidate.probe + 1];
    ++s.listStart[probeEntries + candidate.gallery + 1];
  }
  for (std::size_t l = 0; l < lists; ++l) s.listStart[l + 1] += s.listStart[l];
  s.lists.resize(2 * kept.size());
  s.head.assign(s.listStart.begin(), s.listStart.end() - 1);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    s.lists[s.head[kept[i].probe]++] = static_cast<std::int32_t>(i);
    s.lists[s.head[probeEntries + kept[i].gallery]++] = static_cast<std::int32_t>(i);
  }
  s.settled.assign(s.listStart.begin(), s.listStart.end() - 1);
  s.stamp.assign(lists, -1);
}

// Replays the passes of one group. A pass takes, in list order, the free candidates that share
// an entry with a member; only the lists the group has reached can hold them, so the pass walks
// their heads in a min-heap instead of the whole candidate list.
class GroupBuilder {
 public:
  GroupBuilder(std::span<const Candidate> kept, int probeEntries, OneToOneScratch& scratch)
      : kept_(kept), probeEntries_(probeEntries), s_(scratch) {}

  // Fills s_.members with the group that starts at seed.
  void Build(std::int32_t seed, std::int32_t stamp) {
    stamp_ = stamp;
    s_.members.clear();
    s_.reached.clear();
    s_.heap.clear();
    position_ = seed;
    Admit(seed);
    while (true) {
      if (s_.heap.empty() && !StartPass()) return;
      std::pop_heap(s_.heap.begin(), s_.heap.end(), std::greater<>());
      const auto [candidate, list] = s_.heap.back();
      s_.heap.pop_back();
      if (s_.grouped[candidate]) {
        Offer(list);
        continue;
      }
      position_ = candidate;
      if (s_.members.size() + 1 == kGroupLimit) {
        s_.members.push_back(candidate);  // fills the last place but stays free
        return;
      }
      Admit(candidate);
      Offer(list);
    }
  }

 private:
  void Admit(std::int32_t candidate) {
    s_.members.push_back(candidate);
    s_.grouped[candidate] = 1;
    Reach(kept_[candidate].probe);
    Reach(probeEntries_ + kept_[candidate].gallery);
  }

  void Reach(std::int32_t list) {
    if (s_.stamp[list] == stamp_) return;
    s_.stamp[list] = stamp_;
    s_.reached.push_back(list);
    const auto begin = s_.lists.begin() + s_.listStart[list];
    const auto end = s_.lists.begin() + s_.listStart[list + 1];
    s_.head[list] =
        static_cast<std::int32_t>(std::upper_bound(begin, end, position_) - s_.lists.begin());
    Offer(list);
  }

  // Pushes the list's first free candidate from its head on, if any.
  void Offer(std::int32_t list) {
    std::int32_t& head = s_.head[list];
    while (head < s_.listStart[list + 1] && s_.grouped[s_.lists[head]]) ++head;
    if (head < s_.listStart[list + 1]) {
      s_.heap.emplace_back(s_.lists[head], list);
      std::push_heap(s_.heap.begin(), s_.heap.end(), std::greater<>());
    }
  }

  // A new pass from the start of the candidate list; false when it would find nothing. A pass
  // leaves every list it walked used up, so only the lists first reached during it, from past
  // their candidates before the position then, can still hold free candidates.
  bool StartPass() {
    position_ = -1;
    std::swap(s_.reached, s_.walking);
    s_.reached.clear();
    for (const std::int32_t list : s_.walking) {
      std::int32_t& settled = s_.settled[list];
      while (settled < s_.listStart[list + 1] && s_.grouped[s_.lists[settled]]) ++settled;
      s_.head[list] = settled;
      Offer(list);
    }
    return !s_.heap.empty();
  }

  std::span<const Candidate> kept_;
  int probeEntries_;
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
  IndexByEntry(kept, probeEntries, galleryEntries, scratch);
  scratch.grouped.assign(kept.size(), 0);

  GroupBuilder builder(kept, probeEntries, scratch);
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
