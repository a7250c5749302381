#pragma once
// Shared moves on a skeleton image (ridge pixels 0, all others 255): the crossing number and the
// ridge step that the minutiae traces and the skeleton repair follow.

#include <cstdint>
#include <vector>

#include "algorithm/extraction/image.h"

namespace fp {

inline constexpr std::uint8_t kRidgePixel = 0;
inline constexpr std::uint8_t kClearPixel = 255;

// The number of 255-to-0 transitions around (x, y), whatever the pixel's own value: its eight
// neighbours read clockwise from the one above, back to it. Values other than 0 and 255 count
// as neither. (x, y) must not lie on the image's outer rows or columns.
int RidgeTransitions(const Image& skeleton, int x, int y);

// -1 when (x, y) is no ridge pixel; else its transitions: 1 at a ridge ending, 2 inside a
// ridge, 3 at a bifurcation.
int CrossingNumber(const Image& skeleton, int x, int y);

// Moves (x, y) to its first ridge neighbour in the order up, right, down, left, up-right,
// down-right, down-left, up-left; false (and no move) when there is none.
bool RidgeStep(const Image& skeleton, int& x, int& y);

// Pixels a trace has erased, remembered so that they can be put back.
class ErasedTrail {
 public:
  void Erase(Image& skeleton, int x, int y) {
    skeleton.at(x, y) = kClearPixel;
    pixels_.push_back({x, y});
  }
  // Puts every erased pixel back as ridge and forgets them.
  void Restore(Image& skeleton) {
    for (const Pixel& pixel : pixels_) skeleton.at(pixel.x, pixel.y) = kRidgePixel;
    pixels_.clear();
  }
  std::size_t size() const { return pixels_.size(); }

 private:
  struct Pixel {
    int x, y;
  };
  std::vector<Pixel> pixels_;
};

// The two side neighbours of a bifurcation that a branch leaving it straight must not take as
// its second step: left and right after a vertical first step, above and below after a
// horizontal one. Open gives them their values back; the tracer opens the guard after the
// second step and whenever the branch ends, so that no side neighbour stays erased.
class SideNeighbourGuard {
 public:
  // (dx, dy) is the branch's first step from the bifurcation at (x, y).
  void Close(Image& skeleton, int x, int y, int dx, int dy);
  void Open(Image& skeleton);

 private:
  void Save(Image& skeleton, int x, int y);
  struct Saved {
    int x, y;
    std::uint8_t value;
  };
  Saved saved_[2]{};
  int count_ = 0;
};

// The circular difference of two directions, 0..120.
inline int DirectionGap(int a, int b) {
  const int d = a > b ? a - b : b - a;
  return d > 120 ? 240 - d : d;
}

}  // namespace fp
