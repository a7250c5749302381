#pragma once
// The candidate search's first tests, four gallery entries at a time in SSE2.

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace fp {

// The turned side's pair entries as the candidate search first tests them, one array per
// field, bucket after bucket. Each array holds kCloseEntriesSlack readable values past the last
// entry, so that a group of four may start at any entry.
inline constexpr int kCloseEntriesSlack = 3;
struct LaidOutEntries {
  std::vector<std::int32_t> length;
  std::vector<std::int32_t> firstAngle;
  std::vector<std::int32_t> secondAngle;
  std::vector<std::int32_t> index;  // in the pair table
};

namespace close_detail {

inline __m128i Load(const std::vector<std::int32_t>& values, int at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values.data() + at));
}

inline __m128i Absolute(__m128i v) {
  const __m128i sign = _mm_srai_epi32(v, 31);
  return _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
}

// The gap of two angles of a full turn folded into 0..120, as AngleGap: d >= 120 ? 240 - d : d.
inline __m128i AngleGap(__m128i a, __m128i b) {
  const __m128i d = Absolute(_mm_sub_epi32(a, b));
  const __m128i wide = _mm_cmpgt_epi32(d, _mm_set1_epi32(119));
  return _mm_or_si128(_mm_and_si128(wide, _mm_sub_epi32(_mm_set1_epi32(240), d)),
                      _mm_andnot_si128(wide, d));
}

}  // namespace close_detail

// Calls visit(i), in increasing i, for every entry i of [begin, end) within the tolerances of
// the probe entry: |length - entry length| < r and both angle gaps < h.
template <typename Visit>
inline void ForEachCloseEntry(const LaidOutEntries& entries, int begin, int end, int length,
                              int firstAngle, int secondAngle, int r, int h, Visit visit) {
  using namespace close_detail;
  const __m128i probeLength = _mm_set1_epi32(length);
  const __m128i probeFirst = _mm_set1_epi32(firstAngle);
  const __m128i probeSecond = _mm_set1_epi32(secondAngle);
  const __m128i lengthTolerance = _mm_set1_epi32(r);
  const __m128i angleTolerance = _mm_set1_epi32(h);
  for (int group = begin; group < end; group += 4) {
    const __m128i close = _mm_and_si128(
        _mm_cmpgt_epi32(lengthTolerance,
                        Absolute(_mm_sub_epi32(probeLength, Load(entries.length, group)))),
        _mm_and_si128(
            _mm_cmpgt_epi32(angleTolerance, AngleGap(probeFirst, Load(entries.firstAngle, group))),
            _mm_cmpgt_epi32(angleTolerance,
                            AngleGap(probeSecond, Load(entries.secondAngle, group)))));
    unsigned bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(close)));
    if (end - group < 4) bits &= (1u << (end - group)) - 1;
    for (; bits != 0; bits &= bits - 1) {
      visit(group + std::countr_zero(bits));
    }
  }
}

}  // namespace fp
