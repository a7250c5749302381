#pragma once
// The candidate search's first tests, eight gallery entries at a time in SSE2.

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace fp {

// The turned side's pair entries as the candidate search first tests them, one array per
// field, bucket after bucket: lengths (at most 8193) and angles (0..239) fit 16 bits. Each
// array holds kCloseEntriesSlack readable values past the last entry, so that a group of eight
// may start at any entry.
inline constexpr int kCloseEntriesSlack = 7;
struct LaidOutEntries {
  std::vector<std::int16_t> length;
  std::vector<std::int16_t> firstAngle;
  std::vector<std::int16_t> secondAngle;
};

namespace close_detail {

// Length differences never exceed 8193 nor angle gaps 120: tolerances beyond pass every entry
// alike, and none at or below 0 passes.
inline constexpr int kBeyondEveryGap = 8194;

inline __m128i Load(const std::vector<std::int16_t>& values, int at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values.data() + at));
}

// |a - b| for 16-bit values whose difference fits 16 bits.
inline __m128i AbsoluteDifference(__m128i a, __m128i b) {
  return _mm_sub_epi16(_mm_max_epi16(a, b), _mm_min_epi16(a, b));
}

// The gap of two angles of a full turn folded into 0..120, as AngleGap: d >= 120 ? 240 - d : d.
inline __m128i AngleGap(__m128i a, __m128i b) {
  const __m128i d = AbsoluteDifference(a, b);
  return _mm_min_epi16(d, _mm_sub_epi16(_mm_set1_epi16(240), d));
}

}  // namespace close_detail

// Calls visit(i), in increasing i, for every entry i of [begin, end) within the tolerances of
// the probe entry: |length - entry length| < r and both angle gaps < h. The probe's length and
// angles are in the entries' ranges; the tolerances may be any.
template <typename Visit>
inline void ForEachCloseEntry(const LaidOutEntries& entries, int begin, int end, int length,
                              int firstAngle, int secondAngle, int r, int h, Visit visit) {
  using namespace close_detail;
  const auto clamped = [](int tolerance) {
    return static_cast<std::int16_t>(std::clamp(tolerance, 0, kBeyondEveryGap));
  };
  const __m128i probeLength = _mm_set1_epi16(static_cast<std::int16_t>(length));
  const __m128i probeFirst = _mm_set1_epi16(static_cast<std::int16_t>(firstAngle));
  const __m128i probeSecond = _mm_set1_epi16(static_cast<std::int16_t>(secondAngle));
  const __m128i lengthTolerance = _mm_set1_epi16(clamped(r));
  const __m128i angleTolerance = _mm_set1_epi16(clamped(h));
  for (int group = begin; group < end; group += 8) {
    const __m128i close = _mm_and_si128(
        _mm_cmpgt_epi16(lengthTolerance,
                        AbsoluteDifference(probeLength, Load(entries.length, group))),
        _mm_and_si128(
            _mm_cmpgt_epi16(angleTolerance, AngleGap(probeFirst, Load(entries.firstAngle, group))),
            _mm_cmpgt_epi16(angleTolerance,
                            AngleGap(probeSecond, Load(entries.secondAngle, group)))));
    unsigned bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(close, _mm_setzero_si128())));
    if (end - group < 8) bits &= (1u << (end - group)) - 1;
    for (; bits != 0; bits &= bits - 1) {
      visit(group + std::countr_zero(bits));
    }
  }
}

}  // namespace fp
