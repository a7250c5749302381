#pragma once
// Seeded synthetic fingerprints for tests and demonstrations; no part of the product.
//
// A finger is a ridge pattern grey = 128 + 90 cos(2 pi r / period + sum of +-atan2 around its
// spirals), r a tilted elliptical radius: each spiral is a ridge ending or bifurcation. An
// impression of it is turned, moved and slightly warped, given noise, and cut to an ellipse of
// contact on light grey. Everything follows from the seeds, the same on every platform.

#include <cstdint>
#include <vector>

#include "tests/printgen/pgm.h"

namespace fp::printgen {

// The area over which a finger's pattern is laid out.
inline constexpr int kFingerWidth = 320;
inline constexpr int kFingerHeight = 352;

struct Spiral {
  double x;
  double y;
  int sign;  // +1 or -1
};

struct Finger {
  double centreX;
  double centreY;
  double tilt;    // radians, of the elliptical radius
  double aspect;  // ratio of the ellipse's axes
  double period;  // ridge period in pixels
  std::vector<Spiral> spirals;
};

struct ImpressionPose {
  double rotation;  // radians
  double shiftX;    // pixels
  double shiftY;
  double warpAmplitude;  // pixels
  double warpPhaseX;
  double warpPhaseY;
  std::uint64_t noiseSeed;
};

Finger MakeFinger(std::uint64_t seed);

// The pose of impression `index` of a finger; impressions of one finger differ.
ImpressionPose MakePose(std::uint64_t fingerSeed, int index);

// Renders an impression of width x height pixels centred on the finger's area; a sensor-sized
// 256 x 288 image sees the middle of the pattern.
GreyImage RenderImpression(const Finger& finger, const ImpressionPose& pose, int width, int height);

// Shorthand: impression `index` of the finger with seed `fingerSeed`.
GreyImage GenerateImpression(std::uint64_t fingerSeed, int index, int width = kFingerWidth,
                             int height = kFingerHeight);

}  // namespace fp::printgen
