#include "algorithm/extraction/fill_mask_holes.h"

#include <utility>
#include <vector>

#include "algorithm/extraction/mask_bits.h"

namespace fp {
namespace {

constexpr std::uint8_t kReached = 255;

}  // namespace

Image FillMaskHoles(const Image& mask) {
  const int width = mask.width();
  const int height = mask.height();
  Image reached(width, height);
  std::vector<std::pair<int, int>> pending;
  const auto reach = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height || reached.at(x, y) == kReached ||
        (mask.at(x, y) & kMaskBackground) == 0) {
      return;
    }
    reached.at(x, y) = kReached;
    pending.emplace_back(x, y);
  };
  for (int x = 0; x < width; ++x) {
    reach(x, 0);
    reach(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    reach(0, y);
    reach(width - 1, y);
  }
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    reach(x - 1, y);
    reach(x + 1, y);
    reach(x, y - 1);
    reach(x, y + 1);
  }
  return reached;
}

}  // namespace fp
