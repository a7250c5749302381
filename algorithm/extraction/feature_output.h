#pragma once
// What the pipeline hands on: the feature's parts, and the minutiae marked in the output image.

#include <vector>

#include "algorithm/extraction/image.h"
#include "algorithm/extraction/minutiae.h"
#include "algorithm/extraction/singular_points.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

// The block orientation map, cut to 128 x 128 blocks.
void StoreOrientationMap(const Image& blockMap, DecodedFeature& feature);
// At most kMaxSingularPoints points and kMaxMinutiae minutiae, in list order.
void StoreSingularPoints(const std::vector<SingularPoint>& points, DecodedFeature& feature);
void StoreMinutiae(const std::vector<Minutia>& minutiae, DecodedFeature& feature);

// Blackens the pixel and the neighbours inside the image of the feature's first count minutiae.
void MarkMinutiae(const DecodedFeature& feature, int count, Image& image);

}  // namespace fp
