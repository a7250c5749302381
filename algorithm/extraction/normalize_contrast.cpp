#include "algorithm/extraction/normalize_contrast.h"

#include <cstdlib>

#include "algorithm/extraction/window_sums.h"

namespace fp {

Image NormalizeContrast(const Image& source, const Image& localMean, int halfSize) {
  const WindowSums deviation(source.width(), source.height(), [&](int x, int y) {
    return std::abs(localMean.at(x, y) - source.at(x, y));
  });
  Image normalised(source.width(), source.height());
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const int mean = localMean.at(x, y);
      const int spread = deviation.Mean(x, y, halfSize);
      const int lo = mean < spread ? 0 : mean - spread;
      const int hi = mean + spread > 255 ? 255 : mean + spread;
      const int v = source.at(x, y);
      int out;
      if (hi == lo) {
        out = v;
      } else if (v <= lo) {
        out = 0;
      } else if (v >= hi) {
        out = 255;
      } else {
        out = (v - lo) * 255 / (hi - lo);
      }
      normalised.at(x, y) = static_cast<std::uint8_t>(out);
    }
  }
  return normalised;
}

}  // namespace fp
