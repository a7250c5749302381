#pragma once
// The running sums of the four-direction orientation estimate, in SSE2: difference cells of
// absolute grey differences, their column sums in 16 bits and the window sums along a row in
// 32, the four directions (horizontal, down-right, vertical, up-right) side by side.

#include <emmintrin.h>

#include <cstdint>
#include <cstdlib>

namespace fp {

// Column sums: entry 4x + k is direction k's sum for pixel column x.
inline constexpr int kCellDirections = 4;

namespace cells_detail {

inline __m128i Load16(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i AbsoluteDifference(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// The cells of 16 pixels from x: two differences of at most 255 each, added in 16 bits.
struct CellBlock {
  __m128i low[kCellDirections];   // pixels 0-7
  __m128i high[kCellDirections];  // pixels 8-15
};

inline void AddPair(CellBlock& block, int k, __m128i first, __m128i second) {
  const __m128i zero = _mm_setzero_si128();
  block.low[k] = _mm_add_epi16(_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero));
  block.high[k] = _mm_add_epi16(_mm_unpackhi_epi8(first, zero), _mm_unpackhi_epi8(second, zero));
}

inline CellBlock Cells(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                       int x) {
  const __m128i centre = Load16(mid + x);
  CellBlock block;
  AddPair(block, 0, AbsoluteDifference(centre, Load16(mid + x - 1)),
          AbsoluteDifference(centre, Load16(mid + x + 1)));
  AddPair(block, 1, AbsoluteDifference(centre, Load16(up + x - 1)),
          AbsoluteDifference(centre, Load16(down + x + 1)));
  AddPair(block, 2, AbsoluteDifference(centre, Load16(up + x)),
          AbsoluteDifference(centre, Load16(down + x)));
  AddPair(block, 3, AbsoluteDifference(centre, Load16(up + x + 1)),
          AbsoluteDifference(centre, Load16(down + x - 1)));
  return block;
}

// Adds the cells of eight pixels, direction-major in cells, to their interleaved column sums.
inline void AddInterleaved(const __m128i (&cells)[kCellDirections], std::uint16_t* columns) {
  const __m128i horizontalDownRightLow = _mm_unpacklo_epi16(cells[0], cells[1]);
  const __m128i verticalUpRightLow = _mm_unpacklo_epi16(cells[2], cells[3]);
  const __m128i horizontalDownRightHigh = _mm_unpackhi_epi16(cells[0], cells[1]);
  const __m128i verticalUpRightHigh = _mm_unpackhi_epi16(cells[2], cells[3]);
  const __m128i pixels[4] = {_mm_unpacklo_epi32(horizontalDownRightLow, verticalUpRightLow),
                             _mm_unpackhi_epi32(horizontalDownRightLow, verticalUpRightLow),
                             _mm_unpacklo_epi32(horizontalDownRightHigh, verticalUpRightHigh),
                             _mm_unpackhi_epi32(horizontalDownRightHigh, verticalUpRightHigh)};
  for (int i = 0; i < 4; ++i) {
    __m128i* target = reinterpret_cast<__m128i*>(columns + 8 * i);
    _mm_storeu_si128(target, _mm_add_epi16(_mm_loadu_si128(target), pixels[i]));
  }
}

inline int Difference(int a, int b) { return std::abs(a - b); }

// One pixel's four cells, for the columns a block of 16 does not reach.
inline void CellsOfPixel(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                         int x, int (&cells)[kCellDirections]) {
  const int c = mid[x];
  cells[0] = Difference(c, mid[x - 1]) + Difference(c, mid[x + 1]);
  cells[1] = Difference(c, up[x - 1]) + Difference(c, down[x + 1]);
  cells[2] = Difference(c, up[x]) + Difference(c, down[x]);
  cells[3] = Difference(c, up[x + 1]) + Difference(c, down[x - 1]);
}

}  // namespace cells_detail

// The rows above, at and below one image row, or none.
struct CellRows {
  const std::uint8_t* up = nullptr;
  const std::uint8_t* mid = nullptr;
  const std::uint8_t* down = nullptr;
  bool present() const { return mid != nullptr; }
};

// Adds the cells of row added and takes away those of row removed (either may be absent) for
// the pixels 1 .. width - 2 of a row of width pixels. The sums are taken modulo 2^16: exact
// whenever every column sum it leaves fits 16 bits.
inline void UpdateCellColumns(CellRows added, CellRows removed, int width, std::uint16_t* columns) {
  using namespace cells_detail;
  const int last = width - 1;
  int x = 1;
  // A block of 16 from x reads up to column x + 16, which must be inside the row.
  for (; x + 16 <= last; x += 16) {
    CellBlock block{};
    if (added.present()) block = Cells(added.up, added.mid, added.down, x);
    if (removed.present()) {
      const CellBlock old = Cells(removed.up, removed.mid, removed.down, x);
      for (int k = 0; k < kCellDirections; ++k) {
        block.low[k] = _mm_sub_epi16(block.low[k], old.low[k]);
        block.high[k] = _mm_sub_epi16(block.high[k], old.high[k]);
      }
    }
    AddInterleaved(block.low, columns + kCellDirections * x);
    AddInterleaved(block.high, columns + kCellDirections * (x + 8));
  }
  for (; x < last; ++x) {
    int cells[kCellDirections] = {};
    int old[kCellDirections] = {};
    if (added.present()) CellsOfPixel(added.up, added.mid, added.down, x, cells);
    if (removed.present()) CellsOfPixel(removed.up, removed.mid, removed.down, x, old);
    for (int k = 0; k < kCellDirections; ++k) {
      std::uint16_t& column = columns[kCellDirections * x + k];
      column = static_cast<std::uint16_t>(column + cells[k] - old[k]);
    }
  }
}

// The window sums of a row from its interleaved column sums: window x spans the columns
// x - w .. x + w inside the row. windows: 4 x width values, interleaved the same way.
inline void SlideCellWindows(const std::uint16_t* columns, int width, int w,
                             std::int32_t* windows) {
  const __m128i zero = _mm_setzero_si128();
  const auto column = [&](int x) {
    return _mm_unpacklo_epi16(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + kCellDirections * x)), zero);
  };
  __m128i sums = zero;
  for (int x = 0; x <= w && x < width; ++x) sums = _mm_add_epi32(sums, column(x));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(windows), sums);
  for (int x = 1; x < width; ++x) {
    if (x + w < width) sums = _mm_add_epi32(sums, column(x + w));
    if (x - w - 1 >= 0) sums = _mm_sub_epi32(sums, column(x - w - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(windows + kCellDirections * x), sums);
  }
}

}  // namespace fp
