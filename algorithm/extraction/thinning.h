#pragma once
// Thinning of the binarised image (ridges 0, all else 255) to a skeleton one pixel wide.

#include "algorithm/extraction/image.h"

namespace fp {

// At most `iterations` iterations of two sub-passes, stopping after one that deleted nothing.
// Each sub-pass deletes at once every ridge pixel whose neighbourhood the thinning table marks,
// and stops visiting a row for the rest of the call once a visit of it deleted nothing; the
// skeleton depends on that.
Image ThinRidges(Image binary, int iterations);

}  // namespace fp
