/*
 * Scores how well a gallery feature fits a probe by narrowing one list of entry pairs in stages.
 * Entries with similar length and angles become candidates and vote for a rotation; the gallery is
 * turned by it, and candidates whose lines then agree vote for a shift. After the gallery is
 * moved, the candidates whose minutiae coincide give the final sum. The work area carries votes
 * and lists from stage to stage, so the order is fixed. The first two sums can end the comparison
 * early, and past the first of them the gallery side is changed in place.
 */
#include "algorithm/matching/score_pairs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "algorithm/matching/geometry.h"
#include "algorithm/matching/normalisation.h"
#include "algorithm/matching/orientation_map_match.h"
#include "algorithm/matching/saturating.h"
#include "algorithm/matching/trig_tables.h"
#include "algorithm/record/status_codes.h"

namespace fp {
namespace {

// Difference of two angles of a full turn, folded into 0..120.
int AngleGap(int a, int b) {
  // Angles 230 and 10 differ by 220, which folds to 20.
  const int d = std::abs(a - b);
  return d >= 120 ? 240 - d : d;
}

// s x f1 x f2 / divisor; anything that would not fit 64 bits is far above the cap.
std::int64_t Weigh(std::int64_t s, std::int64_t f1, std::int64_t f2, std::int64_t divisor) {
  // The similarity and both factors must not be negative, and callers check the divisor for zero.
  // A zero factor skips the overflow test, which divides by it.
  const std::int64_t factor = f1 * f2;
  if (factor != 0 && s > std::numeric_limits<std::int64_t>::max() / factor) {
    return kMaxCandidateSimilarity;
  }
  return s * factor / divisor;
}

// The similarity of probe entry p and gallery entry g, 0..127.
int PairSimilarity(const MatchSide& a, const PairEntry& p, const MatchSide& c, const PairEntry& g,
                   const FPAlgContext& context, bool coreWeighting) {
  // The tolerances are widened so that the arithmetic on them below runs in 64 bits.
  const std::int64_t r = context.pairLengthTolerance;
  const std::int64_t h = context.pairAngleTolerance;
  const int dFirst = AngleGap(p.firstAngle, g.firstAngle);
  const int dLength = std::abs(p.length - g.length);
  const int dSecond = AngleGap(p.secondAngle, g.secondAngle);
  // The limits are exclusive, so a tolerance of zero or less lets nothing through.
  if (dFirst >= h || dLength >= r || dSecond >= h) return 0;
  const std::int64_t squared =
      std::int64_t{dLength} * dLength + dFirst * dFirst + dSecond * dSecond;
  // The score starts at 60 percent of the two tolerances together, 18 for tolerances 10 and 20,
  // and loses the root of the summed squared gaps. A pair inside all three limits is still
  // rejected when that root reaches the starting value.
  std::int64_t s = (r + h) * 600 / 1000 - OddSquareRoot(squared);
  if (s <= 0) return 0;

  if (coreWeighting && context.coreDistDivisor != 0) {
    const auto factor = [&](int first, int second) {
      // A gap up to the slack costs nothing; beyond it the factor drops by one per unit down to 0.
      // With weight 100 and slack 5, a gap of 12 gives 93. A factor of 0 at either end makes the
      // similarity 0, and the pair is then no candidate.
      const std::int64_t gap =
          std::max<std::int64_t>(std::abs(a.coreDistance[first] - c.coreDistance[second]) -
                                     std::int64_t{context.coreDistSlack},
                                 0);
      return std::max<std::int64_t>(context.coreDistWeight - gap, 0);
    };
    s = Weigh(s, factor(p.first, g.first), factor(p.second, g.second), context.coreDistDivisor);
  }

  const int* qa = a.feature.minutiaQuality;
  const int* qc = c.feature.minutiaQuality;
  // If any of the four minutiae has no quality, the weighting is skipped and the similarity stands
  // as it is.
  if (context.minutiaQualityWeighting != 0 && context.minutiaQualityDivisor != 0 && s > 0 &&
      qa[p.first] != kNoQuality && qa[p.second] != kNoQuality && qc[g.first] != kNoQuality &&
      qc[g.second] != kNoQuality) {
    const auto factor = [&](int first, int second) {
      return std::max<std::int64_t>(
          context.minutiaQualityWeight - std::int64_t{std::abs(qa[first] - qc[second])}, 0);
    };
    s = Weigh(s, factor(p.first, g.first), factor(p.second, g.second),
              context.minutiaQualityDivisor);
  }
  // The cap keeps the value within the 8 bits that a candidate stores.
  return static_cast<int>(std::clamp<std::int64_t>(s, 0, kMaxCandidateSimilarity));
}

// Lays out what the candidate search first tests of C's entries, in the table's bucket order.
void LayOutBuckets(const PairTable& table, LaidOutEntries& laidOut) {
  // The slack lies behind the last entry and holds none; the ranges searched end at bucket starts,
  // before it.
  const std::size_t count = table.bucketed.size() + kCloseEntriesSlack;
  laidOut.length.resize(count);
  laidOut.firstAngle.resize(count);
  laidOut.secondAngle.resize(count);
  for (std::size_t i = 0; i < table.bucketed.size(); ++i) {
    const PairEntry& g = table.entries[static_cast<std::size_t>(table.bucketed[i])];
    // The narrowing relies on lengths that fit 16 bits; the angles, below 240, do.
    laidOut.length[i] = static_cast<std::int16_t>(g.length);
    laidOut.firstAngle[i] = static_cast<std::int16_t>(g.firstAngle);
    laidOut.secondAngle[i] = static_cast<std::int16_t>(g.secondAngle);
  }
}

// Finds the candidates and their rotation votes; returns the sum of every probe entry's best
// similarity, or nothing when there are more candidates than the list holds.
std::optional<std::int64_t> CollectCandidates(const MatchSide& a, const MatchSide& c,
                                              const FPAlgContext& context, MatchWorkArea& work) {
  work.candidates.clear();
  work.rotationVotes.fill(0);
  LayOutBuckets(c.pairs, work.galleryByBucket);
  const bool coreWeighting = a.coreFlag && c.coreFlag;
  // A negative tolerance becomes 0, which makes the span empty, so no bucket is visited.
  const int h = std::max(context.pairAngleTolerance, 0);
  const int r = context.pairLengthTolerance;
  // Buckets b - h .. b + h - 1, each visited once however wide the tolerance.
  const int span = h >= kDirectionsPerTurn / 2 ? kDirectionsPerTurn : 2 * h;
  const int* dirA = a.feature.minutiaDirection;
  const int* dirC = c.feature.minutiaDirection;
  const LaidOutEntries& laidOut = work.galleryByBucket;
  std::int64_t sum = 0;
  bool full = false;
  for (int b = 0; b < kDirectionsPerTurn; ++b) {
    // For b = 5 and h = 10 this is bucket 235. With a span of 20 the search covers 235..239 and
    // then 0..14. Reducing h first keeps the sum from going negative for wide tolerances.
    const int firstBucket =
        ((b - h % kDirectionsPerTurn) + kDirectionsPerTurn) % kDirectionsPerTurn;
    for (const std::int32_t pi : a.pairs.Bucket(b)) {
      const PairEntry& p = a.pairs.entries[pi];
      int best = 0;
      // PairSimilarity's first tests have passed for the laid-out entry i.
      const auto visit = [&](int i) {
        // The position i counts in bucket order, whereas candidates store indexes into entries, so
        // it is translated here.
        const std::int32_t gi = c.pairs.bucketed[static_cast<std::size_t>(i)];
        const PairEntry& g = c.pairs.entries[gi];
        const int s = PairSimilarity(a, p, c, g, context, coreWeighting);
        if (s <= 0) return;
        // A list of exactly kMaxCandidates is still valid; only a further candidate sets the flag.
        // The visitor just skips the rest, and the flag is tested once both runs are done.
        if (work.candidates.size() == kMaxCandidates) {
          full = true;
          return;
        }
        best = std::max(best, s);
        // Candidates of one probe entry are written together. The later filters preserve this
        // order, which SumOneToOneGroups depends on when it forms groups.
        work.candidates.push_back({static_cast<std::int8_t>(s), gi, pi});
        // Both ends vote for the turn between their directions, so one candidate adds twice its
        // similarity to the histogram.
        work.rotationVotes[DirectionDifference(dirA[p.first], dirC[g.first])] += s;
        work.rotationVotes[DirectionDifference(dirA[p.second], dirC[g.second])] += s;
      };
      // The buckets visited lie in at most two runs of the laid-out entries, the second when
      // they wrap past the last bucket.
      const int lastBucket = firstBucket + span;
      const auto& start = c.pairs.bucketStart;
      ForEachCloseEntry(laidOut, start[firstBucket],
                        start[std::min(lastBucket, kDirectionsPerTurn)], p.length, p.firstAngle,
                        p.secondAngle, r, h, visit);
      // This run is empty unless the span passes bucket 240, because start[0] is 0.
      ForEachCloseEntry(laidOut, 0, start[std::max(lastBucket - kDirectionsPerTurn, 0)], p.length,
                        p.firstAngle, p.secondAngle, r, h, visit);
      if (full) return std::nullopt;
      sum += best;
    }
  }
  return sum;
}

// Turns C's minutiae about its centre and its pair lines with them.
void TurnGallery(MatchSide& c, int rotation) {
  DecodedFeature& f = c.feature;
  // The opposite angle is looked up because the formula below is the one RotateOrientationMap uses
  // to go from destination back to source. Here points move forward, so the sign is reversed; both
  // have to keep turning the same way. The modulo maps rotation 0 to index 0.
  const std::int64_t cosine = kCosine[(kDirectionsPerTurn - rotation) % kDirectionsPerTurn];
  const std::int64_t sine = kSine[(kDirectionsPerTurn - rotation) % kDirectionsPerTurn];
  for (int m = 0; m < f.minutiaCount; ++m) {
    const std::int64_t x = std::int64_t{f.minutiaX[m]} - c.centreX;
    const std::int64_t y = std::int64_t{f.minutiaY[m]} - c.centreY;
    f.minutiaX[m] = static_cast<int>(c.centreX + RoundTenThousandths(x * cosine + y * sine));
    f.minutiaY[m] = static_cast<int>(c.centreY + RoundTenThousandths(y * cosine - x * sine));
    f.minutiaDirection[m] = (f.minutiaDirection[m] + rotation) % kDirectionsPerTurn;
  }
  for (PairEntry& entry : c.pairs.entries) {
    // Only the line direction depends on the turn; the two angles are relative to the minutiae and
    // stay valid. A line at 100 turned by 50 becomes 30.
    entry.lineDirection = (entry.lineDirection + rotation) % kDirectionsPerTurn % 120;
  }
}

void VoteTranslation(const PairEntry& g, const PairEntry& p, const DecodedFeature& a,
                     const DecodedFeature& c, int s, int r, MatchWorkArea& work) {
  if (s == 0) return;
  const int dx1 = a.minutiaX[p.first] - c.minutiaX[g.first];
  const int dx2 = a.minutiaX[p.second] - c.minutiaX[g.second];
  const int dy1 = a.minutiaY[p.first] - c.minutiaY[g.first];
  const int dy2 = a.minutiaY[p.second] - c.minutiaY[g.second];
  const auto near = [](int d) { return std::abs(d) < kTranslationOffset; };
  // Both ends must ask for nearly the same shift on each axis, or the pair gives no vote.
  if (std::abs(dx1 - dx2) >= r || std::abs(dy1 - dy2) >= r) return;
  if (!near(dx1) || !near(dx2) || !near(dy1) || !near(dy2)) return;
  // The offset makes room for negative shifts, and the bounds tested above keep the index between
  // 0 and twice the offset. Shifts of 11 and 14 vote for 12.
  work.xVotes.Add((dx1 + dx2) / 2 + kTranslationOffset, s);
  work.yVotes.Add((dy1 + dy2) / 2 + kTranslationOffset, s);
}

// Keeps the agreeing candidates whose lines still agree after the turn and lets them vote.
void FindAgreeing(const MatchSide& a, const MatchSide& c, const FPAlgContext& context,
                  MatchWorkArea& work) {
  work.kept.clear();
  work.xVotes.Clear();
  work.yVotes.Clear();
  const std::vector<Candidate>& candidates = work.candidates;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const PairEntry& g = c.pairs.entries[candidates[i].gallery];
    const PairEntry& p = a.pairs.entries[candidates[i].probe];
    // Lines at 118 and 3 differ by 115, which folds to 5.
    int d = std::abs(g.lineDirection - p.lineDirection);
    if (d >= 60) d = 120 - d;
    if (d >= context.pairAngleTolerance) continue;
    VoteTranslation(g, p, a.feature, c.feature, candidates[i].similarity,
                    context.pairLengthTolerance, work);
    // A candidate is kept even when it cast no vote; its position is judged after the move, in
    // CheckPositions.
    work.kept.push_back(candidates[i]);
  }
}

void MoveGallery(DecodedFeature& c, int dx, int dy) {
  for (int m = 0; m < c.minutiaCount; ++m) {
    c.minutiaX[m] += dx;
    c.minutiaY[m] += dy;
  }
}

// Lists each minutia pair once, although many candidates can share it. A minutia may still appear
// in several different pairs. Once the result is full, further pairs are dropped without affecting
// the score. The flags and pairCount must be cleared before the first call of a comparison.
void RecordPair(int probe, int gallery, MatchResult& result, MatchWorkArea& work) {
  if (result.pairCount >= kMaxMatchedPairs) return;
  std::uint8_t& flag = work.recorded[static_cast<std::size_t>(probe) * kMaxMinutiae + gallery];
  if (flag) return;
  flag = 1;
  result.probeIndex[result.pairCount] = static_cast<std::int16_t>(probe);
  result.galleryIndex[result.pairCount] = static_cast<std::int16_t>(gallery);
  ++result.pairCount;
}

// Keeps the agreeing candidates whose minutiae coincide once C is moved; a full result records
// their minutia pairs.
void CheckPositions(const MatchSide& a, const MatchSide& c, int r, MatchResult* result,
                    MatchWorkArea& work) {
  // The pair lists are touched only when the result's size marks it as the full form.
  const bool recording = result != nullptr && result->size == kMatchResultFullSize;
  if (recording) work.recorded.assign(std::size_t{kMaxMinutiae} * kMaxMinutiae, 0);
  const DecodedFeature& fa = a.feature;
  const DecodedFeature& fc = c.feature;
  const auto coincide = [&](int ma, int mc) {
    return std::abs(fa.minutiaX[ma] - fc.minutiaX[mc]) < r &&
           std::abs(fa.minutiaY[ma] - fc.minutiaY[mc]) < r;
  };
  std::size_t kept = 0;
  for (const Candidate& candidate : work.kept) {
    const PairEntry& p = a.pairs.entries[candidate.probe];
    const PairEntry& g = c.pairs.entries[candidate.gallery];
    if (!coincide(p.first, g.first) || !coincide(p.second, g.second)) continue;
    // The list is compacted in place: the write position never passes the read position, and the
    // order is preserved.
    work.kept[kept++] = candidate;
    if (recording) {
      RecordPair(p.first, g.first, *result, work);
      RecordPair(p.second, g.second, *result, work);
    }
  }
  work.kept.resize(kept);
}

bool MapFactorOn(const DecodedFeature& a, const DecodedFeature& c, const FPAlgContext& context) {
  return context.orientationMapFactor != 0 && a.mapColumns > 0 && a.mapRows > 0 &&
         c.mapColumns > 0 && c.mapRows > 0;
}

}  // namespace

// Returns the score, 0 when an early sum stays below the threshold, or a status when the candidate
// list overflows. The threshold serves only the early exits, so the final score can lie below it.
// The rotation mask in the work area is read but not built here, so it has to be filled before the
// call.
int ScorePairs(const MatchSide& a, MatchSide& c, int threshold, MatchResult* result,
               const FPAlgContext& context, MatchWorkArea& work) {
  const int n = static_cast<int>(a.pairs.entries.size());
  const auto passes = [&](std::int64_t sum, std::int64_t& e) {
    e = NormalisePairCount(sum, n, context);
    return NormaliseScore(e, context) >= threshold;
  };
  // Decided once, before the gallery changes, so that the turn, the shift and the final factor are
  // applied together or not at all.
  const bool mapFactor = MapFactorOn(a.feature, c.feature, context);
  std::int64_t e = 0;

  const std::optional<std::int64_t> candidateSum = CollectCandidates(a, c, context, work);
  if (!candidateSum) return kStatusTooManyCandidates;
  if (!passes(*candidateSum, e)) return 0;

  const int rotation = EstimateRotationAngle(work.rotationVotes, work.rotationMask);
  TurnGallery(c, rotation);
  if (mapFactor) RotateOrientationMap(c.feature, c.centreX, c.centreY, rotation);
  if (result != nullptr) result->rotation = rotation;

  FindAgreeing(a, c, context, work);
  // Dropping candidates can lower the sum, so the threshold is tested again before the costlier
  // position and map steps.
  if (!passes(SumBestPerProbeEntry(work.kept), e)) return 0;

  const int dx = work.xVotes.Shift();
  const int dy = work.yVotes.Shift();
  MoveGallery(c.feature, dx, dy);
  MapSimilarity map{1, 1};
  if (mapFactor) {
    ShiftOrientationMap(c.feature, dx, dy);
    map = CompareOrientationMaps(a.feature, c.feature);
  }
  // A comparison that ended earlier leaves these fields as they were. The pair count is reset here
  // because CheckPositions appends to it.
  if (result != nullptr) {
    result->dx = dx;
    result->dy = dy;
    if (result->size == kMatchResultFullSize) result->pairCount = 0;
  }

  CheckPositions(a, c, context.pairLengthTolerance, result, work);
  // The one-to-one sum also stops a gallery entry from counting again and again; the other takes
  // the best candidate of each probe entry.
  const std::int64_t sum =
      context.oneToOne != 0
          ? SumOneToOneGroups(work.kept, n, static_cast<int>(c.pairs.entries.size()), work.oneToOne)
          : SumBestPerProbeEntry(work.kept);
  e = NormalisePairCount(sum, n, context);
  // Multiplying first keeps the fraction: 200 with a map of 2700 out of 3600 gives 150. The
  // maximum is at least 1 in every result of CompareOrientationMaps.
  if (mapFactor) e = SaturatingMultiply(e, map.sum) / map.maximum;
  if (context.imageQualityFactor != 0) {
    int q = 255 - std::abs(a.feature.imageQuality - c.feature.imageQuality);
    // Quality gaps up to 14 cost nothing; a gap of 15 leaves 240 and scales the score by 240 /
    // 255.
    if (q > 240) q = 255;
    e = SaturatingMultiply(e, q) / 255;
  }
  return ClampToInt(std::max<std::int64_t>(NormaliseScore(e, context), 0));
}

}  // namespace fp
