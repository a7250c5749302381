#pragma once
// The weighted sum at the heart of every smoothing along the ridges, in SSE2.

#include <emmintrin.h>

#include <cstdint>

#include "algorithm/extraction/kernel_segments.h"

namespace fp {

// sums plus the segment's weights times the eight bytes at pixels, lane by lane in pairs.
inline __m128i AddSegment(__m128i sums, const std::uint8_t* pixels, const KernelSegment& segment) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels));
  const __m128i weights = _mm_load_si128(reinterpret_cast<const __m128i*>(segment.weights));
  return _mm_add_epi32(sums,
                       _mm_madd_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), weights));
}

inline int HorizontalSum(__m128i sums) {
  sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
  sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(sums);
}

// The sum over segments [0, count) of each segment's weights times the eight bytes at
// centre + offset(i). Exact: bytes and weights meet as 16-bit integers in 32-bit sums, far
// below their limit for any kernel of total kKernelTotal.
template <typename Offset>
inline int SegmentSum(const std::uint8_t* centre, const KernelSegment* segments, int count,
                      Offset offset) {
  __m128i sums = _mm_setzero_si128();
  for (int i = 0; i < count; ++i) sums = AddSegment(sums, centre + offset(i), segments[i]);
  return HorizontalSum(sums);
}

// SegmentSum with the segment count known when compiling, so that the loop unrolls.
template <int kCount>
inline int SegmentSum(const std::uint8_t* centre, const KernelSegment* segments,
                      const int* offsets) {
  __m128i sums = _mm_setzero_si128();
  for (int i = 0; i < kCount; ++i) sums = AddSegment(sums, centre + offsets[i], segments[i]);
  return HorizontalSum(sums);
}

}  // namespace fp
