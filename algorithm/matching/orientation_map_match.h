#pragma once
// The orientation-map factor of a comparison: the gallery's block orientation map is turned and
// moved like its minutiae and compared cell by cell with the probe's.

#include <cstdint>

#include "algorithm/record/decoded_feature.h"

namespace fp {

struct MapSimilarity {
  std::int64_t sum;
  std::int64_t maximum;
};

// Turns the map about the pixel (centreX, centreY) by rotation (0..239). The map becomes square
// with the larger of its two sides; orientations turn with it, 127 included.
void RotateOrientationMap(DecodedFeature& feature, int centreX, int centreY, int rotation);

// Moves the map by (dx, dy) pixels, rounded to whole blocks.
void ShiftOrientationMap(DecodedFeature& feature, int dx, int dy);

// Up to 60 for every block where neither map is background, less the orientation difference.
MapSimilarity CompareOrientationMaps(const DecodedFeature& a, const DecodedFeature& c);

}  // namespace fp
