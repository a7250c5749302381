#include "tests/printgen/print_generator.h"

#include <algorithm>
#include <cmath>

#include "tests/printgen/portable_math.h"
#include "tests/printgen/random.h"

namespace fp::printgen {
namespace {

constexpr int kSpiralCount = 70;
constexpr double kSpiralSpacing = 22;
constexpr double kMaxRotation = 15 * kPi / 180;
constexpr double kMaxShift = 20;
constexpr int kNoise = 25;
constexpr int kBackground = 215;
constexpr double kWarpWavelength = 180;

// Distinct streams for the finger and for each impression of it.
std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t stream) {
  return Random(seed * 0x100000001B3ULL + stream).Next();
}

double Phase(const Finger& finger, double x, double y) {
  const double c = Cos(finger.tilt);
  const double s = Sin(finger.tilt);
  const double u = (x - finger.centreX) * c + (y - finger.centreY) * s;
  const double v = ((y - finger.centreY) * c - (x - finger.centreX) * s) / finger.aspect;
  double phase = 2 * kPi * std::sqrt(u * u + v * v) / finger.period;
  for (const Spiral& spiral : finger.spirals) {
    phase += spiral.sign * Atan2(y - spiral.y, x - spiral.x);
  }
  return phase;
}

}  // namespace

Finger MakeFinger(std::uint64_t seed) {
  Random random(StreamSeed(seed, 0));
  Finger finger;
  finger.centreX = kFingerWidth / 2.0 + random.Between(-60, 60);
  finger.centreY = kFingerHeight / 2.0 + random.Between(-70, 40);
  finger.tilt = random.Between(-kPi / 2, kPi / 2);
  finger.aspect = random.Between(1.0, 1.8);
  finger.period = random.Between(8.5, 10);
  for (int attempt = 0; attempt < 20000 && finger.spirals.size() < kSpiralCount; ++attempt) {
    const Spiral candidate{random.Between(0, kFingerWidth), random.Between(0, kFingerHeight),
                           finger.spirals.size() % 2 == 0 ? 1 : -1};
    const bool apart = std::all_of(finger.spirals.begin(), finger.spirals.end(),
                                   [&candidate](const Spiral& other) {
                                     const double dx = other.x - candidate.x;
                                     const double dy = other.y - candidate.y;
                                     return dx * dx + dy * dy >= kSpiralSpacing * kSpiralSpacing;
                                   });
    if (apart) finger.spirals.push_back(candidate);
  }
  return finger;
}

ImpressionPose MakePose(std::uint64_t fingerSeed, int index) {
  Random random(StreamSeed(fingerSeed, 1 + static_cast<std::uint64_t>(index)));
  ImpressionPose pose;
  pose.rotation = random.Between(-kMaxRotation, kMaxRotation);
  pose.shiftX = random.Between(-kMaxShift, kMaxShift);
  pose.shiftY = random.Between(-kMaxShift, kMaxShift);
  pose.warpAmplitude = random.Between(0.5, 2.5);
  pose.warpPhaseX = random.Between(0, 2 * kPi);
  pose.warpPhaseY = random.Between(0, 2 * kPi);
  pose.noiseSeed = random.Next();
  return pose;
}

GreyImage RenderImpression(const Finger& finger, const ImpressionPose& pose, int width,
                           int height) {
  GreyImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  Random noise(pose.noiseSeed);
  const double c = Cos(pose.rotation);
  const double s = Sin(pose.rotation);
  const double middleX = width / 2.0;
  const double middleY = height / 2.0;
  // The contact ellipse, in image coordinates, follows the finger's shift.
  const double contactX = middleX + pose.shiftX;
  const double contactY = middleY + pose.shiftY;
  const double radiusX = 0.47 * width;
  const double radiusY = 0.46 * height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double ex = (x - contactX) / radiusX;
      const double ey = (y - contactY) / radiusY;
      const int jitter = noise.Integer(-kNoise, kNoise);
      int grey = kBackground + jitter / 5;
      if (ex * ex + ey * ey <= 1) {
        // Back from the image into the finger's own coordinates.
        const double u = x - middleX - pose.shiftX;
        const double v = y - middleY - pose.shiftY;
        double fx = kFingerWidth / 2.0 + u * c + v * s;
        double fy = kFingerHeight / 2.0 - u * s + v * c;
        fx += pose.warpAmplitude * Sin(2 * kPi * fy / kWarpWavelength + pose.warpPhaseX);
        fy += pose.warpAmplitude * Sin(2 * kPi * fx / kWarpWavelength + pose.warpPhaseY);
        grey = static_cast<int>(std::lround(128 + 90 * Cos(Phase(finger, fx, fy)))) + jitter;
      }
      image.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(std::clamp(grey, 0, 255));
    }
  }
  return image;
}

GreyImage GenerateImpression(std::uint64_t fingerSeed, int index, int width, int height) {
  return RenderImpression(MakeFinger(fingerSeed), MakePose(fingerSeed, index), width, height);
}

}  // namespace fp::printgen
