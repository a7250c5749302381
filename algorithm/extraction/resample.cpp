#include "algorithm/extraction/resample.h"

#include <cstddef>

namespace fp {
namespace {

// Source index of target index i when a side of sourceLength maps onto targetLength.
int SourceIndex(int i, int sourceLength, int targetLength) {
  return static_cast<int>(static_cast<std::int64_t>(i) * sourceLength / targetLength);
}

}  // namespace

Image ResampleToRows(int width, int height, std::span<const std::uint8_t> sensor, int scaledWidth,
                     int scaledHeight) {
  Image working(scaledWidth, scaledHeight);
  for (int y = 0; y < scaledHeight; ++y) {
    const std::uint8_t* source =
        sensor.data() + static_cast<std::size_t>(SourceIndex(y, height, scaledHeight)) * width;
    std::uint8_t* target = working.row(y);
    for (int x = 0; x < scaledWidth; ++x) {
      target[x] = source[SourceIndex(x, width, scaledWidth)];
    }
  }
  return working;
}

void ResampleFromRows(const Image& working, int width, int height, std::span<std::uint8_t> sensor) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = working.row(SourceIndex(y, working.height(), height));
    std::uint8_t* target = sensor.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      target[x] = source[SourceIndex(x, working.width(), width)];
    }
  }
}

}  // namespace fp
