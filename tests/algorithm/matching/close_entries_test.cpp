/*
 * Compares ForEachCloseEntry with a plain loop that tests one entry at a time. Both get the same
 * pseudo-random entries, index runs and tolerances, and must yield the same indices in the same
 * order. The entries lie in three parallel arrays, which need extra room behind the last real
 * entry before the search may run.
 */
#include "algorithm/matching/close_entries_sse2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace fp {
namespace {

// The candidate search's first tests, one entry at a time.
bool Close(const LaidOutEntries& e, std::size_t i, int length, int first, int second, int r,
           int h) {
  const auto gap = [](int a, int b) {
    const int d = std::abs(a - b);
    // Angles go round in 240 steps: 5 and 235 differ by 230, which is really 10.
    return d >= 120 ? 240 - d : d;
  };
  // The comparisons are strict, so a tolerance of 0 or less lets nothing through.
  return std::abs(length - e.length[i]) < r && gap(first, e.firstAngle[i]) < h &&
         gap(second, e.secondAngle[i]) < h;
}

// Every run of a set of entries, under tolerances from none to wider than a half turn, visits
// exactly the entries that pass one by one, in order.
TEST(CloseEntries, VisitTheEntriesThatPassTheFirstTestsInOrder) {
  LaidOutEntries entries;
  // The fixed seed repeats the same entries in every run.
  std::uint32_t state = 11;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  constexpr int kEntries = 37;
  for (int i = 0; i < kEntries; ++i) {
    entries.length.push_back(static_cast<std::int16_t>(next(60)));
    entries.firstAngle.push_back(static_cast<std::int16_t>(next(240)));
    entries.secondAngle.push_back(static_cast<std::int16_t>(next(240)));
  }
  for (auto* values : {&entries.length, &entries.firstAngle, &entries.secondAngle}) {
    // The padding is zeros. It lies past every run's end, so no index from it may be visited.
    values->resize(values->size() + kCloseEntriesSlack);
  }
  struct Tolerance {
    int r, h;
  };
  // Lengths differ by 59 at most and angles by 120, so 70 and 121 admit everything, and 40000 no
  // longer fits the entries' 16 bits.
  for (const Tolerance t : {Tolerance{13, 9}, Tolerance{0, 9}, Tolerance{-5, 30},
                            Tolerance{70, 121}, Tolerance{40000, 300}, Tolerance{30, 60}}) {
    for (const int probe : {0, 5, 17}) {
      const int length = entries.length[static_cast<std::size_t>(probe)];
      const int first = (entries.firstAngle[static_cast<std::size_t>(probe)] + 3) % 240;
      const int second = 239 - entries.secondAngle[static_cast<std::size_t>(probe)];
      // The runs hold 37, 1, 0, 27 and 36 entries, and none of the nonempty ones is a multiple of
      // eight, the number of 16-bit values in an SSE2 register.
      for (const auto& [begin, end] : {std::pair{0, kEntries}, std::pair{3, 4}, std::pair{5, 5},
                                       std::pair{6, 33}, std::pair{1, kEntries}}) {
        std::vector<int> expected;
        for (int i = begin; i < end; ++i) {
          if (Close(entries, static_cast<std::size_t>(i), length, first, second, t.r, t.h)) {
            expected.push_back(i);
          }
        }
        std::vector<int> visited;
        ForEachCloseEntry(entries, begin, end, length, first, second, t.r, t.h,
                          [&visited](int i) { visited.push_back(i); });
        EXPECT_EQ(visited, expected)
            << "r " << t.r << " h " << t.h << " probe " << probe << " run " << begin << ".." << end;
      }
    }
  }
}

}  // namespace
}  // namespace fp
