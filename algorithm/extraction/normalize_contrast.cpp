/*
 * Measures how far pixels stray from their local means, averages that over a window and stretches
 * each grey value across the resulting band, clamping whatever lies outside it.
 */
#include "algorithm/extraction/normalize_contrast.h"

#include <cstdlib>
#include <vector>

#include "algorithm/extraction/window_sums.h"

namespace fp {

Image NormalizeContrast(const Image& source, const Image& localMean, int halfSize) {
  const WindowSums deviation(source.width(), source.height(), [&](int x, int y) {
    return std::abs(localMean.at(x, y) - source.at(x, y));
  });
  const WindowMeans spreads(deviation, source.width(), source.height(), halfSize);
  std::vector<int> spreadRow(static_cast<std::size_t>(source.width()));
  // 1 / (hi - lo) for every spread of grey levels.
  std::vector<Reciprocal> byRange;
  // Entry i divides by i + 1, hence the index hi - lo - 1 below.
  byRange.reserve(256);
  for (std::uint32_t range = 1; range <= 256; ++range) byRange.emplace_back(range);
  Image normalised(source.width(), source.height());
  for (int y = 0; y < source.height(); ++y) {
    spreads.Row(y, spreadRow.data());
    for (int x = 0; x < source.width(); ++x) {
      const int mean = localMean.at(x, y);
      const int spread = spreadRow[x];
      const int lo = mean < spread ? 0 : mean - spread;
      const int hi = mean + spread > 255 ? 255 : mean + spread;
      const int v = source.at(x, y);
      int out;
      // Happens only with spread 0; a flat area keeps its value and the index below never becomes
      // -1.
      if (hi == lo) {
        out = v;
      } else if (v <= lo) {
        out = 0;
      } else if (v >= hi) {
        out = 255;
      } else {
        // Mean 100 and spread 20 give the band 80..120, so v = 110 becomes 30 * 255 / 40 = 191.
        out = static_cast<int>(
            byRange[hi - lo - 1].Divide(static_cast<std::uint32_t>((v - lo) * 255)));
      }
      normalised.at(x, y) = static_cast<std::uint8_t>(out);
    }
  }
  return normalised;
}

}  // namespace fp
