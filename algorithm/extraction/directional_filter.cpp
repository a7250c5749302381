#include "algorithm/extraction/directional_filter.h"

#include "algorithm/extraction/directional_level.h"
#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/orientation_estimate.h"
#include "algorithm/extraction/oriented_mean.h"
#include "algorithm/extraction/singular_proximity.h"

namespace fp {
namespace {

constexpr std::uint8_t kLevelBits = 0x07;

}  // namespace

DirectionalFilterPlan DirectionalFilter(const Image& grey, const Image& mask, const Image& work,
                                        std::span<const SingularPoint> singularPoints,
                                        const DirectionalFilterSettings& settings) {
  const PixelOrientationField field =
      EstimatePixelOrientations(grey, settings.halfSize, DifferenceKind::kAbsolute, kNoFlatLimit);
  DirectionalFilterPlan plan{mask, work};
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      std::uint8_t& maskByte = plan.mask.at(x, y);
      maskByte =
          static_cast<std::uint8_t>((maskByte & kMaskBackground) | field.orientation.at(x, y));
      std::uint8_t& workByte = plan.work.at(x, y);
      workByte &= static_cast<std::uint8_t>(~kLevelBits);
      if ((maskByte & kMaskBackground) != 0 || NearSingularPoint(singularPoints, x, y)) {
        continue;
      }
      workByte |= static_cast<std::uint8_t>(
          DirectionalLevel(field.clarity.at(x, y), settings.clarityHigh, settings.clarityLow,
                           settings.levelBase, settings.levelCount));
    }
  }
  return plan;
}

Image DirectionalFilterApply(const Image& grey, const Image& mask, Image& work) {
  Image smoothed = grey;
  for (bool due = true; due;) {
    due = false;
    const Image source = smoothed;
    const OrientedMeans means(source);
    for (int y = 0; y < grey.height(); ++y) {
      for (int x = 0; x < grey.width(); ++x) {
        std::uint8_t& workByte = work.at(x, y);
        const int level = workByte & kLevelBits;
        if (level == 0) {
          continue;
        }
        due = true;
        smoothed.at(x, y) = means.At(x, y, mask.at(x, y) & kMaskOrientation);
        workByte = static_cast<std::uint8_t>((workByte & ~kLevelBits) | (level - 1));
      }
    }
  }
  return smoothed;
}

}  // namespace fp
