#pragma once
// The integer line walk of the skeleton repair and the singular-point direction: from point 1
// toward point 2 along the major axis, one pixel per step, point 2 itself not visited.

#include <cstdlib>

namespace fp {

// Calls visit(x, y) for every point of the walk from (x1, y1) toward (x2, y2), starting with
// point 1; visit returns false to stop early. The major axis is x when |dx| > |dy|, else y; the
// minor coordinate follows an accumulator of slope x 100 / major length, moving by one when it
// passes 50 (or reaches -50). Two equal points give no walk.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit visit) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  if (dx == 0 && dy == 0) return;
  const bool alongX = std::abs(dx) > std::abs(dy);
  int major = alongX ? x1 : y1;
  int minor = alongX ? y1 : x1;
  const int majorEnd = alongX ? x2 : y2;
  const int majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int slope = (alongX ? dy : dx) * 100 / std::abs(alongX ? dx : dy);
  int accumulator = 0;
  while (major != majorEnd) {
    if (!(alongX ? visit(major, minor) : visit(minor, major))) return;
    accumulator += slope;
    if (accumulator > 50) {
      ++minor;
      accumulator -= 100;
    } else if (accumulator <= -50) {
      --minor;
      accumulator += 100;
    }
    major += majorStep;
  }
}

}  // namespace fp
