#include "algorithm/extraction/thinning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "algorithm/extraction/skeleton.h"

namespace fp {

namespace {

constexpr std::array<bool, 256> MakeDeletionTable() {
  std::array<bool, 256> table{};
  for (const int index :
       {7,   14,  15,  28,  30,  31,  56,  60,  62,  63,  67,  88,  97,  99,  112, 120, 124,
        126, 131, 135, 143, 159, 191, 193, 195, 208, 216, 224, 225, 227, 240, 248, 252, 254}) {
    table[index] = true;
  }
  return table;
}
constexpr std::array<bool, 256> kDeletable = MakeDeletionTable();

struct Offset {
  int dx, dy;
};
// Neighbours giving index bits 7 down to 0; the second sub-pass turns the pattern half a turn.
constexpr Offset kFirstPattern[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                     {1, 1},   {1, 0},  {1, -1}, {0, -1}};
constexpr Offset kSecondPattern[8] = {{1, 1},   {1, 0},  {1, -1}, {0, -1},
                                      {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};

// Two rows as they were when a sub-pass began, the one above the row being thinned and that row,
// and the neighbourhood index of every pixel of the row.
struct RowsBefore {
  explicit RowsBefore(int width)
      : above(static_cast<std::size_t>(width)),
        here(static_cast<std::size_t>(width)),
        index(static_cast<std::size_t>(width)) {}
  std::vector<std::uint8_t> above, here, index;
};

// The pattern's index of pixels 1 .. width - 2 of the row between up and down: bit 7 - k set
// when neighbour k is a ridge pixel. A loop over the whole row, which the compiler vectorises.
template <const Offset (&kPattern)[8]>
void NeighbourhoodIndexes(const std::uint8_t* __restrict up, const std::uint8_t* __restrict mid,
                          const std::uint8_t* __restrict down, int width,
                          std::uint8_t* __restrict index) {
  const std::uint8_t* rows[3] = {up, mid, down};
  const auto bit = [&rows](int k, int x) {
    const Offset offset = kPattern[k];
    return rows[1 + offset.dy][x + offset.dx] == kRidgePixel ? std::uint8_t(0x80 >> k)
                                                             : std::uint8_t{0};
  };
  for (int x = 1; x < width - 1; ++x) {
    index[x] = static_cast<std::uint8_t>(bit(0, x) | bit(1, x) | bit(2, x) | bit(3, x) | bit(4, x) |
                                         bit(5, x) | bit(6, x) | bit(7, x));
  }
}

// One sub-pass over the rows whose flag is still clear; true when it deleted a pixel. Every
// test reads the image as it was when the sub-pass began: the row above from its copy, the row
// itself from its copy, the row below still untouched.
template <const Offset (&kPattern)[8]>
bool SubPass(Image& image, std::vector<std::uint8_t>& rowDone, RowsBefore& before) {
  const int width = image.width();
  bool deleted = false;
  std::copy_n(image.row(0), width, before.above.begin());
  for (int y = 1; y < image.height() - 1; ++y) {
    std::copy_n(image.row(y), width, before.here.begin());
    if (!rowDone[y]) {
      rowDone[y] = 1;
      const std::uint8_t* here = before.here.data();
      const std::uint8_t* index = before.index.data();
      NeighbourhoodIndexes<kPattern>(before.above.data(), here, image.row(y + 1), width,
                                     before.index.data());
      std::uint8_t* row = image.row(y);
      for (int x = 1; x < width - 1; ++x) {
        if (here[x] == kRidgePixel && kDeletable[index[x]]) {
          row[x] = kClearPixel;
          rowDone[y] = 0;
          deleted = true;
        }
      }
    }
    std::swap(before.above, before.here);
  }
  return deleted;
}

}  // namespace

Image ThinRidges(Image binary, int iterations) {
  std::vector<std::uint8_t> firstDone(binary.height(), 0);
  std::vector<std::uint8_t> secondDone(binary.height(), 0);
  RowsBefore before(binary.width());
  for (int i = 0; i < iterations; ++i) {
    const bool first = SubPass<kFirstPattern>(binary, firstDone, before);
    const bool second = SubPass<kSecondPattern>(binary, secondDone, before);
    if (!first && !second) break;
  }
  return binary;
}

}  // namespace fp
