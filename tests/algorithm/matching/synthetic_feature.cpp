/*
 * Makes features for the matcher's tests without any image: random ones, turned and moved copies,
 * piled ones, and their encoded records. The random numbers come from a generator seeded by the
 * caller, so the same arguments give the same feature again. A typical path is to make a random
 * feature, transform it, and encode both with RecordOf.
 */
#include "tests/algorithm/matching/synthetic_feature.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"

namespace fp::testing {

DecodedFeature RandomFeature(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  DecodedFeature f;
  f.imageQuality = 80;
  // Tries again until count minutiae are placed, with no limit on the tries, so count must be
  // small enough for the area and the spacing.
  while (f.minutiaCount < count) {
    const int x = 40 + static_cast<int>(random() % 261);
    const int y = 40 + static_cast<int>(random() % 301);
    bool clear = true;
    for (int m = 0; m < f.minutiaCount && clear; ++m) {
      // Refused only when both distances are below 16: next to (100, 100), the spot (116, 100) is
      // accepted and (115, 115) is not.
      clear = std::abs(f.minutiaX[m] - x) >= 16 || std::abs(f.minutiaY[m] - y) >= 16;
    }
    if (!clear) continue;
    const int i = f.minutiaCount++;
    f.minutiaX[i] = x;
    f.minutiaY[i] = y;
    f.minutiaDirection[i] = static_cast<int>(random() % 240);
    f.minutiaType[i] = static_cast<int>(random() % 2);
    f.minutiaQuality[i] = 40 + static_cast<int>(random() % 20);
  }
  f.mapColumns = 20;
  f.mapRows = 22;
  for (int r = 0; r < kMaxMapSide; ++r) {
    for (int c = 0; c < kMaxMapSide; ++c) {
      f.map[r][c] = r < f.mapRows && c < f.mapColumns ? static_cast<std::uint8_t>((r * 3 + c) % 120)
                                                      : kMapBackground;
    }
  }
  return f;
}

DecodedFeature TransformedFeature(const DecodedFeature& feature, int rotation, int centreX,
                                  int centreY, int dx, int dy, int jitter, int dropEvery,
                                  std::uint32_t seed) {
  std::mt19937 random(seed);
  const double angle = rotation * 1.5 * std::numbers::pi / 180.0;
  // The copy brings along the orientation map and image quality unchanged; only the minutiae are
  // turned and moved.
  DecodedFeature out = feature;
  out.minutiaCount = 0;
  for (int m = 0; m < feature.minutiaCount; ++m) {
    // Both shakes are drawn before the drop test, so leaving minutiae out does not change the
    // shakes of the others. A jitter of 3 gives -3 to 3.
    const int shakeX = jitter > 0 ? static_cast<int>(random() % (2 * jitter + 1)) - jitter : 0;
    const int shakeY = jitter > 0 ? static_cast<int>(random() % (2 * jitter + 1)) - jitter : 0;
    // With dropEvery 4, minutiae 3, 7, 11 and so on are left out.
    if (dropEvery > 0 && m % dropEvery == dropEvery - 1) continue;
    const double x = feature.minutiaX[m] - centreX;
    const double y = feature.minutiaY[m] - centreY;
    const int i = out.minutiaCount++;
    out.minutiaX[i] =
        static_cast<int>(std::lround(centreX + x * std::cos(angle) - y * std::sin(angle))) + dx +
        shakeX;
    out.minutiaY[i] =
        static_cast<int>(std::lround(centreY + x * std::sin(angle) + y * std::cos(angle))) + dy +
        shakeY;
    // The remainder keeps the sign of the sum, so a negative rotation larger than the direction
    // would give a negative direction.
    out.minutiaDirection[i] = (feature.minutiaDirection[m] + rotation) % 240;
    out.minutiaType[i] = feature.minutiaType[m];
    out.minutiaQuality[i] = feature.minutiaQuality[m];
  }
  return out;
}

DecodedFeature PiledFeature(int count) {
  DecodedFeature piles;
  piles.minutiaCount = count;
  for (int m = 0; m < count; ++m) {
    piles.minutiaX[m] = (m % 2) * 100;
    piles.minutiaQuality[m] = kNoQuality;
  }
  return piles;
}

std::vector<std::uint8_t> RecordOf(const DecodedFeature& feature) {
  std::vector<std::uint8_t> record(kRecordHolderSize);
  const int length = EncodeFeatureRecord(record, feature, DefaultContext());
  // A length of zero or less gives an empty record.
  record.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return record;
}

}  // namespace fp::testing
