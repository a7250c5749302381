#pragma once
// Hand-made features for the matcher's tests: seeded random minutiae, and copies of them turned,
// moved and disturbed as another impression of the same finger would be.

#include <cstdint>
#include <vector>

#include "algorithm/record/decoded_feature.h"

namespace fp::testing {

// count minutiae at least 16 pixels apart (in x or in y) inside 40..300 x 40..340, with directions,
// types and qualities, and a 20 x 22 orientation map.
DecodedFeature RandomFeature(std::uint32_t seed, int count);

// The feature turned by rotation (1.5-degree units, toward +y) about (centreX, centreY), then
// moved by (dx, dy); every minutia moved by up to `jitter` pixels and every `dropEvery`-th one
// left out (0: none).
DecodedFeature TransformedFeature(const DecodedFeature& feature, int rotation, int centreX,
                                  int centreY, int dx, int dy, int jitter, int dropEvery,
                                  std::uint32_t seed);

// count minutiae piled on two spots 100 pixels apart, all alike, without qualities: every pair
// resembles every other.
DecodedFeature PiledFeature(int count);

// The record of a feature under the default record settings.
std::vector<std::uint8_t> RecordOf(const DecodedFeature& feature);

}  // namespace fp::testing
