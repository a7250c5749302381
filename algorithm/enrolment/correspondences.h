#pragma once
// Matched minutiae of two impressions, and how the lists of both directions become one.

#include <vector>

namespace fp {

// Room of one correspondence list; pairs beyond it are dropped.
inline constexpr int kMaxCorrespondences = 1024;

// A minutia of one impression matched to a minutia of another, in the orientation of the list
// that holds it: first in the list's probe impression, second in its gallery impression.
struct Correspondence {
  int first;
  int second;

  bool operator==(const Correspondence&) const = default;
  Correspondence Swapped() const { return {second, first}; }
  bool SharesMinutia(const Correspondence& other) const {
    return first == other.first || second == other.second;
  }
};

using CorrespondenceList = std::vector<Correspondence>;

// Moves every correspondence that shares a minutia with another into tangles (emptied first);
// what stays in the list is one-to-one. Both keep their order.
void JoinCorrespondenceChains(CorrespondenceList& list, CorrespondenceList& tangles);

// Joins the lists of the two directions of one impression pair: kj (probe k, gallery j) takes
// the pairs of jk it lacks and is split into one-to-one pairs and tangles; jk and its tangles
// become their mirror images.
void MergeCorrespondences(CorrespondenceList& kj, CorrespondenceList& jk,
                          CorrespondenceList& kjTangles, CorrespondenceList& jkTangles);

}  // namespace fp
