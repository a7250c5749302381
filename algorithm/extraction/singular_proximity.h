#pragma once

#include <span>

#include "algorithm/extraction/singular_points.h"

namespace fp {

// Within 16 pixels (squared distance below 256) of some singular point: such pixels are kept
// in the finger area and spared the directional filter.
inline bool NearSingularPoint(std::span<const SingularPoint> points, int x, int y) {
  for (const SingularPoint& point : points) {
    const int dx = x - point.x;
    const int dy = y - point.y;
    if (dx * dx + dy * dy < 256) {
      return true;
    }
  }
  return false;
}

}  // namespace fp
