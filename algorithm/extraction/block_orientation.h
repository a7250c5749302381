#pragma once
// Block-scale orientation of the normalised grey image: one byte per 16 x 16 block, blocks
// counted width / 16 across and height / 16 down, the remainder at the right and bottom
// belonging to no block.

#include "algorithm/extraction/image.h"

namespace fp {

inline constexpr int kBlockSize = 16;
// A block outside the usable area of the block orientation map.
inline constexpr int kUnusableBlock = 255;

struct BlockOrientation {
  Image orientation;  // 0..119, or 127 where the flow is undefined
  Image clarity;      // 0 clear .. 255 unclear or flat
};

// Each block is estimated from the difference sums of its clipped 3 x 3 block neighbourhood,
// averaged over the blocks in it; blockContrastMin x 512 is the flat limit.
BlockOrientation ComputeBlockOrientation(const Image& normalised, int blockContrastMin);

// The orientation map with every block set to 255 whose clipped 3 x 3 neighbourhood holds four
// or fewer blocks of clarity below blockUsableMax.
Image BuildBlockMask(const Image& orientation, const Image& clarity, int blockUsableMax);

}  // namespace fp
