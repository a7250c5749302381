#pragma once
// Joining ridge endings that face each other across a small gap of the skeleton.

#include "algorithm/extraction/image.h"

namespace fp {

// True when the line walk from point 1 toward point 2 meets a ridge pixel after point 1, or
// when the two points coincide.
bool PathCrossesRidge(int x1, int y1, int x2, int y2, const Image& skeleton);

// Makes point 2 and the line walk from point 1 toward it ridge; nothing for equal points.
void DrawRidgeLine(int x1, int y1, int x2, int y2, Image& skeleton);

// For every ending of the finger area, in row order: the first ending within 15 pixels that
// lies ahead of it across free space and whose ridge points back at it is joined to it by a
// straight line. Bridges drawn earlier are seen by later endings.
Image BridgeRidgeGaps(Image skeleton, const Image& mask);

}  // namespace fp
