/*
 * Reconciles the matches found in the two directions of an impression pair. Merging brings both
 * lists into one orientation without repeats, splits off the pairs that compete for a minutia, and
 * then mirrors the outcome so that both directions agree.
 */
#include "algorithm/enrolment/correspondences.h"

#include <algorithm>

namespace fp {
namespace {

CorrespondenceList Mirror(const CorrespondenceList& list) {
  CorrespondenceList mirrored;
  mirrored.reserve(list.size());
  for (const Correspondence& c : list) mirrored.push_back(c.Swapped());
  return mirrored;
}

}  // namespace

void JoinCorrespondenceChains(CorrespondenceList& list, CorrespondenceList& tangles) {
  tangles.clear();
  for (std::size_t j = 0; j < list.size();) {
    const Correspondence pair = list[j];
    bool moved = false;
    for (std::size_t k = j + 1; k < list.size();) {
      if (list[k].SharesMinutia(pair)) {
        tangles.push_back(list[k]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        moved = true;
      } else {
        ++k;
      }
    }
    if (moved) {
      tangles.push_back(pair);
      // The partners went into tangles first and the pair itself follows; j stays, as the next
      // entry has moved into its place.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
    } else {
      ++j;
    }
  }
  // Whatever touches a tangled pair is tangled too, also through pairs taken on the way.
  for (std::size_t t = 0; t < tangles.size(); ++t) {
    // Held by value, because push_back below may reallocate tangles. In (1, 5), (1, 6), (2, 6) the
    // first pass takes (1, 6) and (1, 5), and this one takes (2, 6) through minutia 6.
    const Correspondence tangled = tangles[t];
    for (std::size_t i = 0; i < list.size();) {
      if (list[i].SharesMinutia(tangled)) {
        tangles.push_back(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

void MergeCorrespondences(CorrespondenceList& kj, CorrespondenceList& jk,
                          CorrespondenceList& kjTangles, CorrespondenceList& jkTangles) {
  for (const Correspondence& c : kj) {
    // The pair (3, 7) in kj appears as (7, 3) in jk; removing it keeps the append below from
    // making a repeat, which would count as a tangle.
    const auto twin = std::find(jk.begin(), jk.end(), c.Swapped());
    if (twin != jk.end()) jk.erase(twin);
  }
  for (const Correspondence& c : jk) {
    if (kj.size() >= static_cast<std::size_t>(kMaxCorrespondences)) break;
    kj.push_back(c.Swapped());
  }
  JoinCorrespondenceChains(kj, kjTangles);
  // Mirrored only after the split, so that jk loses the tangled pairs too.
  jk = Mirror(kj);
  jkTangles = Mirror(kjTangles);
}

}  // namespace fp
