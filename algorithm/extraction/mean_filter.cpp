#include "algorithm/extraction/mean_filter.h"

#include "algorithm/extraction/window_sums.h"

namespace fp {

Image MeanFilter3x3(const Image& image) { return BoxMeanFilter(image, 1); }

Image BoxMeanFilter(const Image& image, int halfSize) {
  const WindowSums sums(image);
  Image mean(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      mean.at(x, y) = static_cast<std::uint8_t>(sums.Mean(x, y, halfSize));
    }
  }
  return mean;
}

}  // namespace fp
