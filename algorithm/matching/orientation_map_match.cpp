/*
 * Turns and shifts a block orientation map in place and scores how well two maps agree. Both moves
 * copy the square corner in use aside, blank it, and then let every destination cell fetch its
 * value from the source cell it came from. Cells whose source falls outside therefore stay
 * background, and no destination is left as a gap between moved cells. The turn makes the map
 * square, and the shift then takes its side from mapRows alone.
 */
#include "algorithm/matching/orientation_map_match.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "algorithm/matching/rotation.h"
#include "algorithm/matching/trig_tables.h"

namespace fp {
namespace {

using MapCells = std::uint8_t[kMaxMapSide][kMaxMapSide];

// Keeps a copy of the n x n corner (within the first n rows) and sets it to background.
void TakeCorner(DecodedFeature& feature, int n, MapCells& copy) {
  std::memcpy(copy, feature.map, sizeof(copy[0]) * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) std::memset(feature.map[i], kMapBackground, n);
}

// The division truncates, so a remainder of at least half a block adds one more step in the
// direction of d. Opposite shifts thus give opposite block counts.
int BlockShift(int d) {
  const int rest = std::abs(d % kMapBlockSize);
  return d / kMapBlockSize + (rest >= kMapBlockSize / 2 ? (d > 0) - (d < 0) : 0);
}

}  // namespace

void RotateOrientationMap(DecodedFeature& feature, int centreX, int centreY, int rotation) {
  const int n = std::clamp(std::max(feature.mapColumns, feature.mapRows), 0, kMaxMapSide);
  if (n == 0) return;
  feature.mapColumns = n;
  feature.mapRows = n;
  static_assert(sizeof(MapCells) == sizeof(feature.map));
  MapCells copy;
  TakeCorner(feature, n, copy);
  const std::int64_t c = kCosine[rotation];
  const std::int64_t s = kSine[rotation];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const std::int64_t x = std::int64_t{kMapBlockSize} * j - centreX;
      const std::int64_t y = std::int64_t{kMapBlockSize} * i - centreY;
      // This is the inverse turn, from destination back to source. The division truncates toward
      // zero, so a source less than one block left of or above the map still reads column or row
      // 0.
      const std::int64_t column = (centreX + RoundTenThousandths(c * x + s * y)) / kMapBlockSize;
      const std::int64_t row = (centreY + RoundTenThousandths(c * y - s * x)) / kMapBlockSize;
      if (column < 0 || column >= n || row < 0 || row >= n) continue;
      const std::uint8_t v = copy[row][column];
      // Orientations repeat every 120 steps: 110 turned by 30 gives 140, stored as 20.
      feature.map[i][j] = v == kMapBackground
                              ? kMapBackground
                              : static_cast<std::uint8_t>((v + rotation) % 240 % 120);
    }
  }
}

void ShiftOrientationMap(DecodedFeature& feature, int dx, int dy) {
  const int n = std::clamp(feature.mapRows, 0, kMaxMapSide);
  const int sx = BlockShift(dx);
  const int sy = BlockShift(dy);
  MapCells copy;
  TakeCorner(feature, n, copy);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const int row = i - sy;
      const int column = j - sx;
      if (row >= 0 && row < n && column >= 0 && column < n) feature.map[i][j] = copy[row][column];
    }
  }
}

MapSimilarity CompareOrientationMaps(const DecodedFeature& a, const DecodedFeature& c) {
  const int n = std::clamp(std::max({a.mapRows, a.mapColumns, c.mapRows}), 0, kMaxMapSide);
  // With no map at all the factor is neutral, 1 / 1.
  if (n == 0) return {1, 1};
  MapSimilarity similarity{0, 0};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (a.map[i][j] == kMapBackground || c.map[i][j] == kMapBackground) continue;
      int d = std::abs(a.map[i][j] - c.map[i][j]);
      // Orientations 5 and 115 differ by 110, which folds to 10, so the cell adds 50 of its 60.
      // Differences below 5 count as equal and those above 50 as fully opposed.
      if (d > 60) d = 120 - d;
      if (d < 5) d = 0;
      if (d > 50) d = 60;
      similarity.maximum += 60;
      similarity.sum += 60 - d;
    }
  }
  // Without a shared cell the factor is zero, with a maximum of 1 so that callers can divide by
  // it.
  if (similarity.maximum == 0) return {0, 1};
  return similarity;
}

}  // namespace fp
