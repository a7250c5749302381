#include "algorithm/extraction/feature_output.h"

#include <algorithm>

namespace fp {

void StoreOrientationMap(const Image& blockMap, DecodedFeature& feature) {
  feature.mapColumns = std::min(blockMap.width(), kMaxMapSide);
  feature.mapRows = std::min(blockMap.height(), kMaxMapSide);
  for (int row = 0; row < feature.mapRows; ++row) {
    std::copy_n(blockMap.row(row), feature.mapColumns, feature.map[row]);
  }
}

void StoreSingularPoints(const std::vector<SingularPoint>& points, DecodedFeature& feature) {
  feature.singularCount = std::min(static_cast<int>(points.size()), fp::kMaxSingularPoints);
  for (int i = 0; i < feature.singularCount; ++i) {
    feature.singularX[i] = points[i].x;
    feature.singularY[i] = points[i].y;
    feature.singularDirection[i] = points[i].direction;
    feature.singularType[i] = points[i].type;
  }
}

void StoreMinutiae(const std::vector<Minutia>& minutiae, DecodedFeature& feature) {
  feature.minutiaCount = std::min(static_cast<int>(minutiae.size()), fp::kMaxMinutiae);
  for (int i = 0; i < feature.minutiaCount; ++i) {
    feature.minutiaX[i] = minutiae[i].x;
    feature.minutiaY[i] = minutiae[i].y;
    feature.minutiaDirection[i] = minutiae[i].direction;
    feature.minutiaType[i] = minutiae[i].type;
    feature.minutiaQuality[i] = minutiae[i].quality;
  }
}

void MarkMinutiae(const DecodedFeature& feature, int count, Image& image) {
  for (int i = 0; i < count; ++i) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = feature.minutiaX[i] + dx;
        const int y = feature.minutiaY[i] + dy;
        if (image.contains(x, y)) {
          image.at(x, y) = 0;
        }
      }
    }
  }
}

}  // namespace fp
