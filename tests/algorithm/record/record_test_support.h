#pragma once
// Small feature fixtures for the record tests.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "algorithm/record/decoded_feature.h"

namespace fp::testing {

inline std::unique_ptr<DecodedFeature> EmptyFeature() {
  auto feature = std::make_unique<DecodedFeature>();
  for (auto& row : feature->map) {
    for (auto& cell : row) cell = kMapBackground;
  }
  return feature;
}

inline void AddMinutia(DecodedFeature& f, int x, int y, int direction, int type, int quality) {
  const int i = f.minutiaCount++;
  f.minutiaX[i] = x;
  f.minutiaY[i] = y;
  f.minutiaDirection[i] = direction;
  f.minutiaType[i] = type;
  f.minutiaQuality[i] = quality;
}

inline void AddSingular(DecodedFeature& f, int x, int y, int direction, int type) {
  const int i = f.singularCount++;
  f.singularX[i] = x;
  f.singularY[i] = y;
  f.singularDirection[i] = direction;
  f.singularType[i] = type;
}

// A plausible feature: minutiae anywhere in a 400 x 400 area, a few singular points, and a map
// of smooth orientation runs with background borders and a few undefined cells.
inline std::unique_ptr<DecodedFeature> RandomFeature(unsigned seed, int minutiae) {
  std::mt19937 random(seed);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto f = EmptyFeature();
  f->imageQuality = pick(0, 255);
  for (int i = 0; i < minutiae; ++i) {
    AddMinutia(*f, pick(-20, 400), pick(-20, 400), pick(0, 239), pick(0, 1), pick(0, 254));
  }
  const int singularTypes[] = {kSingularCore, kSingularDoubleCore, kSingularDelta, kSingularOther};
  for (int i = pick(0, 4); i > 0; --i) {
    AddSingular(*f, pick(0, 400), pick(0, 400), pick(0, 239), singularTypes[pick(0, 3)]);
  }
  f->mapColumns = pick(1, 40);
  f->mapRows = pick(1, 40);
  for (int r = 0; r < f->mapRows; ++r) {
    int value = pick(0, 119);
    const int left = pick(0, f->mapColumns / 3);
    const int right = pick(left, f->mapColumns);
    if (pick(0, 5) == 0) continue;  // an empty row
    for (int c = left; c < right; ++c) {
      const int kind = pick(0, 20);
      if (kind == 0) {
        f->map[r][c] = kMapUndefined;
      } else if (kind == 1) {
        f->map[r][c] = kMapBackground;
      } else if (kind < 8 && c > left && f->map[r][c - 1] < 120) {
        f->map[r][c] = f->map[r][c - 1];  // repeats
      } else {
        value = (value + pick(-9, 9) + 120) % 120;
        f->map[r][c] = static_cast<std::uint8_t>(value);
      }
    }
  }
  return f;
}

}  // namespace fp::testing
