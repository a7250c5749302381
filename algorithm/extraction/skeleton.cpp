#include "algorithm/extraction/skeleton.h"

namespace fp {

namespace {

struct Offset {
  int dx, dy;
};

constexpr Offset kClockwise[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                  {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
constexpr Offset kStepOrder[8] = {{0, -1}, {1, 0}, {0, 1},  {-1, 0},
                                  {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

}  // namespace

int RidgeTransitions(const Image& skeleton, int x, int y) {
  int transitions = 0;
  for (int i = 0; i < 8; ++i) {
    const Offset from = kClockwise[i];
    const Offset to = kClockwise[(i + 1) % 8];
    if (skeleton.at(x + from.dx, y + from.dy) == kClearPixel &&
        skeleton.at(x + to.dx, y + to.dy) == kRidgePixel) {
      ++transitions;
    }
  }
  return transitions;
}

int CrossingNumber(const Image& skeleton, int x, int y) {
  if (skeleton.at(x, y) != kRidgePixel) return -1;
  return RidgeTransitions(skeleton, x, y);
}

bool RidgeStep(const Image& skeleton, int& x, int& y) {
  for (const Offset offset : kStepOrder) {
    if (skeleton.at(x + offset.dx, y + offset.dy) == kRidgePixel) {
      x += offset.dx;
      y += offset.dy;
      return true;
    }
  }
  return false;
}

void SideNeighbourGuard::Close(Image& skeleton, int x, int y, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  if (dx == 0) {
    Save(skeleton, x - 1, y);
    Save(skeleton, x + 1, y);
  } else if (dy == 0) {
    Save(skeleton, x, y - 1);
    Save(skeleton, x, y + 1);
  }
}

void SideNeighbourGuard::Open(Image& skeleton) {
  for (int i = count_ - 1; i >= 0; --i) skeleton.at(saved_[i].x, saved_[i].y) = saved_[i].value;
  count_ = 0;
}

void SideNeighbourGuard::Save(Image& skeleton, int x, int y) {
  saved_[count_++] = {x, y, skeleton.at(x, y)};
  skeleton.at(x, y) = kClearPixel;
}

}  // namespace fp
