/*
 * Compares three impressions in both directions of each pair, reconciles the matches and averages
 * them into template minutiae in the frame of one base impression. Each of the six comparisons
 * leaves an aligned gallery copy and a list of matched pairs. The two directions of a pair are
 * merged, conflicting matches are set apart as tangles, and tangles are spread over the three
 * lists and labelled. A tangle contributes one impression's minutiae unchanged, while one-to-one
 * matches contribute means. Each step edits the lists left by the step before, and labelling
 * empties the tangle lists, so the order is fixed.
 */
#include "algorithm/enrolment/consolidation.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "algorithm/matching/rotation.h"
#include "algorithm/matching/score_pairs.h"

namespace fp {
namespace {

// The blocks are filled in this order and BlockIndex searches the same table: probe 1 with gallery
// 2 is block 3.
constexpr std::array<std::pair<int, int>, 6> kBlockOrder = {
    {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}}};

// Two equal numbers give -1, and callers index with the answer directly, so they must pass two
// different impressions.
int BlockIndex(int probe, int gallery) {
  for (int i = 0; i < 6; ++i) {
    if (kBlockOrder[i] == std::pair{probe, gallery}) return i;
  }
  return -1;
}

constexpr int kNoLabel = -1;

// The three impressions as the base sees them, with their correspondences.
struct Alignment {
  // p1 and p2 are the two impressions other than the base, in rising order.
  int base, p1, p2;
  const DecodedFeature* aligned[kImpressions];  // by impression number
  CorrespondenceList* lists[3];                 // (base, p1), (base, p2), (p1, p2)
  CorrespondenceList* tangles[3];               // likewise
};

// Moves every correspondence of `from` whose chosen minutia equals `minutia` into `to`.
bool MoveMatching(CorrespondenceList& from, int Correspondence::*side, int minutia,
                  CorrespondenceList& to) {
  bool moved = false;
  for (std::size_t i = 0; i < from.size();) {
    if (from[i].*side == minutia) {
      to.push_back(from[i]);
      // The next entry slides into place i, so i advances only when nothing was removed.
      from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
      moved = true;
    } else {
      ++i;
    }
  }
  return moved;
}

// A tangle in one list tangles the correspondences of the other two lists that share a minutia
// with it, in rounds over the three tangle lists until nothing changes. The one-to-one lists only
// lose entries, so a tangle moves all it ever will when first visited; each round visits only
// the tangles added since the round before.
void SpreadTangles(Alignment& a) {
  using C = Correspondence;
  CorrespondenceList& l1 = *a.lists[0];
  CorrespondenceList& l2 = *a.lists[1];
  CorrespondenceList& l3 = *a.lists[2];
  CorrespondenceList& t1 = *a.tangles[0];
  CorrespondenceList& t2 = *a.tangles[1];
  CorrespondenceList& t3 = *a.tangles[2];
  // Entries before each counter have been visited. New tangles are appended behind it, so no
  // counter has to go back.
  std::size_t done1 = 0, done2 = 0, done3 = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (; done1 < t1.size(); ++done1) {
      const C c = t1[done1];  // (base, p1)
      // The base minutia is first in both l1 and l2; the p1 minutia is second in l1 but first in
      // l3. A tangled (5, 8) here pulls (5, x) out of l2 and (8, y) out of l3.
      changed |= MoveMatching(l2, &C::first, c.first, t2);
      changed |= MoveMatching(l3, &C::first, c.second, t3);
    }
    for (; done2 < t2.size(); ++done2) {
      const C c = t2[done2];  // (base, p2)
      changed |= MoveMatching(l1, &C::first, c.first, t1);
      changed |= MoveMatching(l3, &C::second, c.second, t3);
    }
    for (; done3 < t3.size(); ++done3) {
      const C c = t3[done3];  // (p1, p2)
      changed |= MoveMatching(l1, &C::second, c.first, t1);
      changed |= MoveMatching(l2, &C::second, c.second, t2);
    }
  }
}

// Labels per minutia of each impression; the correspondences of one tangle share a label.
struct Labels {
  // Holds no usable values until LabelTangles has filled it with kNoLabel.
  int of[kImpressions][kMaxMinutiae];
  int count = 0;
};

// Takes one correspondence as a seed, gives it a new label and floods that label through the three
// tangle lists, removing what it reaches. Each outer round removes at least its seed, so the loop
// ends with the tangle lists empty.
void LabelTangles(Alignment& a, Labels& labels) {
  for (auto& impression : labels.of)
    std::fill(std::begin(impression), std::end(impression), kNoLabel);
  // The impressions at the two ends of each list.
  const int ends[3][2] = {{a.base, a.p1}, {a.base, a.p2}, {a.p1, a.p2}};
  while (true) {
    int start = 0;
    while (start < 3 && a.tangles[start]->empty()) ++start;
    if (start == 3) return;
    const int label = labels.count++;
    CorrespondenceList& first = *a.tangles[start];
    labels.of[ends[start][0]][first.front().first] = label;
    labels.of[ends[start][1]][first.front().second] = label;
    first.erase(first.begin());
    // Passes repeat because a label set in a later list can reach an entry already passed in an
    // earlier one. With (4, 7) and (4, 9) in (base, p1) and (4, 2) in (base, p2), label 0 ends on
    // base minutia 4, p1 minutiae 7 and 9 and p2 minutia 2.
    for (bool changed = true; changed;) {
      changed = false;
      for (int l = 0; l < 3; ++l) {
        CorrespondenceList& list = *a.tangles[l];
        int* one = labels.of[ends[l][0]];
        int* other = labels.of[ends[l][1]];
        for (std::size_t i = 0; i < list.size();) {
          const Correspondence c = list[i];
          if (one[c.first] == label || other[c.second] == label) {
            one[c.first] = label;
            other[c.second] = label;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
          } else {
            ++i;
          }
        }
      }
    }
  }
}

struct MinutiaRef {
  const DecodedFeature* feature;
  int index;
  int X() const { return feature->minutiaX[index]; }
  int Y() const { return feature->minutiaY[index]; }
  int Direction() const { return feature->minutiaDirection[index]; }
  int Type() const { return feature->minutiaType[index]; }
  int Quality() const { return feature->minutiaQuality[index]; }
};

void Append(DecodedFeature& t, int x, int y, int direction, int type, int quality) {
  // A full template drops further minutiae silently, so what is added first wins: tangles, then
  // triples and pairs.
  if (t.minutiaCount >= kMaxMinutiae) return;
  const int i = t.minutiaCount++;
  t.minutiaX[i] = x;
  t.minutiaY[i] = y;
  t.minutiaDirection[i] = direction;
  t.minutiaType[i] = type;
  t.minutiaQuality[i] = quality;
}

void AppendMean(DecodedFeature& t, MinutiaRef a, MinutiaRef b, int type) {
  // Integer division drops the fraction: x of 10 and 13 gives 11.
  Append(t, (a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2, MeanDirection({a.Direction(), b.Direction()}),
         type, (a.Quality() + b.Quality()) / 2);
}

void AppendMean(DecodedFeature& t, MinutiaRef a, MinutiaRef b, MinutiaRef c, int type) {
  Append(t, (a.X() + b.X() + c.X()) / 3, (a.Y() + b.Y() + c.Y()) / 3,
         MeanDirection({a.Direction(), b.Direction(), c.Direction()}), type,
         (a.Quality() + b.Quality() + c.Quality()) / 3);
}

// Each tangle is represented by the impression with the most minutiae in it.
void AddTangledMinutiae(const Alignment& a, const Labels& labels, DecodedFeature& t) {
  for (int label = 0; label < labels.count; ++label) {
    int chosen = 0;
    int most = -1;
    for (int i = 0; i < kImpressions; ++i) {
      const int n = static_cast<int>(
          std::count(labels.of[i], labels.of[i] + a.aligned[i]->minutiaCount, label));
      // Strictly more is required, so a tie keeps the lowest impression number. A tangle with 1, 2
      // and 1 minutiae in impressions 0, 1 and 2 adds both minutiae of impression 1.
      if (n > most) {
        most = n;
        chosen = i;
      }
    }
    const DecodedFeature& f = *a.aligned[chosen];
    for (int m = 0; m < f.minutiaCount; ++m) {
      if (labels.of[chosen][m] == label) {
        Append(t, f.minutiaX[m], f.minutiaY[m], f.minutiaDirection[m], f.minutiaType[m],
               f.minutiaQuality[m]);
      }
    }
  }
}

void EraseFirst(CorrespondenceList& list, int Correspondence::*side, int minutia) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const Correspondence& c) { return c.*side == minutia; });
  if (found != list.end()) list.erase(found);
}

// Minutiae matched one-to-one: triples first, then the pairs with the base, then the rest.
void AddMatchedMinutiae(const Alignment& a, DecodedFeature& t) {
  const DecodedFeature* base = a.aligned[a.base];
  const DecodedFeature* first = a.aligned[a.p1];
  const DecodedFeature* second = a.aligned[a.p2];
  // Working copies, from which entries are struck as they are used; the lists in the alignment
  // stay whole.
  CorrespondenceList withSecond = *a.lists[1];
  CorrespondenceList partners = *a.lists[2];
  for (const Correspondence& c : *a.lists[0]) {
    const auto triple = std::find_if(withSecond.begin(), withSecond.end(),
                                     [&](const Correspondence& d) { return d.first == c.first; });
    if (triple != withSecond.end()) {
      // A triple takes its type from the p2 minutia, unlike a pair, which takes it from the base
      // or, without the base, from p1.
      const MinutiaRef third{second, triple->second};
      AppendMean(t, {base, c.first}, {first, c.second}, third, third.Type());
      // What remains in withSecond after this loop is the base minutiae matched in p2 but not in
      // p1.
      withSecond.erase(triple);
    } else {
      AppendMean(t, {base, c.first}, {first, c.second}, base->minutiaType[c.first]);
    }
    // Strikes the (p1, p2) pair of the p1 minutia just used, which the last loop would otherwise
    // add again.
    EraseFirst(partners, &Correspondence::first, c.second);
  }
  for (const Correspondence& c : withSecond) {
    AppendMean(t, {base, c.first}, {second, c.second}, base->minutiaType[c.first]);
    EraseFirst(partners, &Correspondence::second, c.second);
  }
  for (const Correspondence& c : partners) {
    AppendMean(t, {first, c.first}, {second, c.second}, first->minutiaType[c.first]);
  }
}

// Needs merged lists, from which tangled pairs are already gone, so only one-to-one pairs count.
// With 20 pairs between 0 and 1, 15 between 0 and 2 and 18 between 1 and 2, the totals are 35, 38
// and 33 and impression 1 is the base. A tie keeps the lower number.
int ChooseBase(const ConsolidationWork& work) {
  int base = 0;
  std::size_t most = 0;
  for (int i = 0; i < kImpressions; ++i) {
    std::size_t total = 0;
    for (int x = 0; x < kImpressions; ++x) {
      if (x != i) total += work.blocks[BlockIndex(i, x)].list.size();
    }
    if (i == 0 || total > most) {
      most = total;
      base = i;
    }
  }
  return base;
}

}  // namespace

// The list must not be empty, because its size is the divisor.
int MeanDirection(std::initializer_list<int> directions) {
  int largest = 0, smallest = 240, sum = 0;
  for (int d : directions) {
    largest = std::max(largest, d);
    smallest = std::min(smallest, d);
  }
  const bool wraps = largest - smallest >= 120;
  // Directions 230 and 4 lie 226 apart, so 230 counts as -10; the sum is -6, the mean -3, and
  // adding 240 gives 237. A plain mean would give 117, nearly the opposite direction.
  for (int d : directions) sum += wraps && d >= 120 ? d - 240 : d;
  const int mean = sum / static_cast<int>(directions.size());
  return mean < 0 ? mean + 240 : mean;
}

int MatchPairwise(MatchWorkArea& work, const FPAlgContext& context, const DecodedFeature& probe,
                  ComparisonBlock& block, int threshold) {
  BuildRotationMask(context.maxRotation, work.rotationMask);
  work.probe.feature = probe;
  // The probe must be prepared first, since the gallery step below takes longestPlusOne and
  // coreIndex from it.
  PrepareProbePairs(work.probe, context, work.selection);
  work.working.feature = block.galleryCopy;
  // A copy made whole: the next partial copy must not trust the rows it last left.
  work.working.mapRowsInUse = kMaxMapSide;
  PrepareGalleryPairs(context, work.probe.pairs.longestPlusOne, work.working,
                      work.probe.coreIndex >= 0);
  const int score = ScorePairs(work.probe, work.working, threshold, &block.result, context, work);
  // The comparison ran on the work area's feature, so the minutiae are written back to bring the
  // block's copy into the probe's frame. This happens whatever the score was.
  const DecodedFeature& moved = work.working.feature;
  DecodedFeature& copy = block.galleryCopy;
  std::copy_n(moved.minutiaX, moved.minutiaCount, copy.minutiaX);
  std::copy_n(moved.minutiaY, moved.minutiaCount, copy.minutiaY);
  std::copy_n(moved.minutiaDirection, moved.minutiaCount, copy.minutiaDirection);
  std::copy_n(moved.minutiaType, moved.minutiaCount, copy.minutiaType);
  return score;
}

int ConsolidateImpressions(const std::array<const DecodedFeature*, kImpressions>& impressions,
                           DecodedFeature& templateFeature, int threshold,
                           const FPAlgContext& context, MatchWorkArea& work,
                           ConsolidationWork& consolidation) {
  for (int i = 0; i < 6; ++i) {
    ComparisonBlock& block = consolidation.blocks[i];
    block.probe = kBlockOrder[i].first;
    block.gallery = kBlockOrder[i].second;
    block.result = MatchResult{};
    // Alignment rewrites this copy, so each block starts afresh from the decoded impression.
    block.galleryCopy = *impressions[block.gallery];
    const int score = MatchPairwise(work, context, *impressions[block.probe], block, threshold);
    // The test for negative values catches status codes even under a negative threshold. A single
    // failure among the six comparisons ends the merge.
    if (score < 0 || score < threshold) return kNoBase;
    block.list.clear();
    for (int p = 0; p < block.result.pairCount; ++p) {
      block.list.push_back({block.result.probeIndex[p], block.result.galleryIndex[p]});
    }
  }

  for (const auto& [k, j] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}}) {
    ComparisonBlock& kj = consolidation.blocks[BlockIndex(k, j)];
    ComparisonBlock& jk = consolidation.blocks[BlockIndex(j, k)];
    // From here both directions hold the same pairs, each in its own orientation, so whichever
    // impression becomes base can read its lists directly.
    MergeCorrespondences(kj.list, jk.list, kj.tangles, jk.tangles);
  }

  Alignment a{};
  a.base = ChooseBase(consolidation);
  // Base 0 leaves 1 and 2, base 1 leaves 0 and 2, base 2 leaves 0 and 1.
  a.p1 = a.base == 0 ? 1 : 0;
  a.p2 = a.base == 2 ? 1 : 2;
  ComparisonBlock& withP1 = consolidation.blocks[BlockIndex(a.base, a.p1)];
  ComparisonBlock& withP2 = consolidation.blocks[BlockIndex(a.base, a.p2)];
  ComparisonBlock& third = consolidation.blocks[BlockIndex(a.p1, a.p2)];
  a.aligned[a.base] = impressions[a.base];
  // These two copies were aligned onto the base. The copy in the third block was aligned onto p1
  // instead, so only that block's lists are used.
  a.aligned[a.p1] = &withP1.galleryCopy;
  a.aligned[a.p2] = &withP2.galleryCopy;
  a.lists[0] = &withP1.list;
  a.lists[1] = &withP2.list;
  a.lists[2] = &third.list;
  a.tangles[0] = &withP1.tangles;
  a.tangles[1] = &withP2.tangles;
  a.tangles[2] = &third.tangles;

  // Must run before labelling: a one-to-one pair still touching a tangle could put the same
  // minutia into the template twice.
  SpreadTangles(a);
  Labels labels;
  LabelTangles(a, labels);
  // Append writes at minutiaCount, so the count has to start from zero.
  templateFeature.minutiaCount = 0;
  AddTangledMinutiae(a, labels, templateFeature);
  AddMatchedMinutiae(a, templateFeature);
  SortMinutiaeByY(templateFeature);
  return a.base;
}

void SortMinutiaeByY(DecodedFeature& f) {
  for (int i = 0; i < f.minutiaCount; ++i) {
    int smallest = i;
    for (int k = i + 1; k < f.minutiaCount; ++k) {
      if (f.minutiaY[k] < f.minutiaY[smallest]) smallest = k;
    }
    // The five arrays share one index per minutia and must be exchanged together. Equal y values
    // can change order: 5a, 5b, 2 becomes 2, 5b, 5a.
    std::swap(f.minutiaX[i], f.minutiaX[smallest]);
    std::swap(f.minutiaY[i], f.minutiaY[smallest]);
    std::swap(f.minutiaDirection[i], f.minutiaDirection[smallest]);
    std::swap(f.minutiaType[i], f.minutiaType[smallest]);
    std::swap(f.minutiaQuality[i], f.minutiaQuality[smallest]);
  }
}

}  // namespace fp
