/*
 * Checks SumOneToOneGroups against two small lists with hand-worked sums and 300 random lists
 * whose sums come from a slow reference. The reference gathers each group by repeated passes over
 * the whole list and then scores it by size. One scratch object serves all the random trials, so
 * anything wrongly carried over from an earlier list can show up as a wrong sum. The generator's
 * seed is fixed, so a reported trial number means the same list on every run.
 */
#include "algorithm/matching/one_to_one.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace fp {
namespace {

// The grouping rule read literally: whole passes over the list until one adds nothing.
std::int64_t ReferenceSum(const std::vector<Candidate>& kept) {
  std::vector<bool> grouped(kept.size(), false);
  std::int64_t sum = 0;
  for (std::size_t seed = 0; seed < kept.size(); ++seed) {
    if (grouped[seed]) continue;
    std::vector<std::size_t> members{seed};
    grouped[seed] = true;
    bool added = true;
    while (added && members.size() < 255) {
      added = false;
      // A candidate added here counts as a member at once for those after it. One that stands
      // earlier in the list and links only through a later member needs another pass.
      for (std::size_t i = 0; i < kept.size() && members.size() < 255; ++i) {
        if (grouped[i]) continue;
        const bool shares = std::any_of(members.begin(), members.end(), [&](std::size_t m) {
          return kept[m].probe == kept[i].probe || kept[m].gallery == kept[i].gallery;
        });
        if (!shares) continue;
        members.push_back(i);
        // The candidate that takes place 255 is not marked, so it seeds or joins a later group too
        // and can count in both.
        if (members.size() < 255) grouped[i] = true;
        added = true;
      }
    }
    if (members.size() <= 3) {
      int best = 0;
      for (std::size_t m : members) best = std::max<int>(best, kept[m].similarity);
      sum += best;
      continue;
    }
    std::set<int> probes, galleries;
    for (std::size_t m : members) {
      probes.insert(kept[m].probe);
      galleries.insert(kept[m].gallery);
    }
    // On a tie the probe side is used.
    const bool byGallery = probes.size() > galleries.size();
    std::vector<bool> used(members.size(), false);
    // Each round uses up all members with one key, and there are as many rounds as distinct keys,
    // so an unused member is found every time.
    for (std::size_t round = std::min(probes.size(), galleries.size()); round > 0; --round) {
      const auto first = std::find(used.begin(), used.end(), false) - used.begin();
      const auto key = [&](std::size_t m) { return byGallery ? kept[m].gallery : kept[m].probe; };
      const int value = key(members[first]);
      int best = 0;
      for (std::size_t u = 0; u < members.size(); ++u) {
        if (!used[u] && key(members[u]) == value) {
          used[u] = true;
          best = std::max<int>(best, kept[members[u]].similarity);
        }
      }
      sum += best;
    }
  }
  return sum;
}

TEST(OneToOne, OneProbeEntryWithThreeGalleryEntriesCountsOnce) {
  const std::vector<Candidate> kept = {{5, 0, 4}, {9, 1, 4}, {7, 2, 4}, {3, 3, 5}};
  OneToOneScratch scratch;
  // The first three share probe entry 4 and form a group of three, which adds only its best, 9.
  // The last shares nothing and adds its own 3.
  EXPECT_EQ(SumOneToOneGroups(kept, 6, 4, scratch), 9 + 3);
}

TEST(OneToOne, LargeGroupsCountTheirFewerEntriesOnce) {
  // Probe entries 0 and 1 against gallery entries 0..3: two distinct probes, so each probe
  // entry adds its best once.
  const std::vector<Candidate> kept = {{4, 0, 0}, {6, 1, 0}, {8, 2, 1}, {2, 3, 1}, {5, 0, 1}};
  OneToOneScratch scratch;
  // The last candidate, probe 1 with gallery 0, links both probes into one group of five. Probe 0
  // offers 4, 6 and 5, probe 1 offers 8 and 2.
  EXPECT_EQ(SumOneToOneGroups(kept, 2, 4, scratch), 6 + 8);
}

// Few entries make long chains, several passes and groups that reach their 255 places.
TEST(OneToOne, AgreesWithTheRuleReadLiterally) {
  std::mt19937 random(20240229);
  OneToOneScratch scratch;
  for (int trial = 0; trial < 300; ++trial) {
    const int probes = 1 + static_cast<int>(random() % 60);
    const int galleries = 1 + static_cast<int>(random() % 60);
    // The first 250 lists stay below 120 candidates; the last 50 may have up to 1499, enough to
    // fill groups.
    const int count = static_cast<int>(random() % (trial < 250 ? 120 : 1500));
    std::vector<Candidate> kept;
    for (int i = 0; i < count; ++i) {
      kept.push_back({static_cast<std::int8_t>(1 + random() % 13),
                      static_cast<std::int32_t>(random() % galleries),
                      static_cast<std::int32_t>(random() % probes)});
    }
    ASSERT_EQ(SumOneToOneGroups(kept, probes, galleries, scratch), ReferenceSum(kept))
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace fp
