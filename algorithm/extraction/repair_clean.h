#pragma once
// Clean-up of the skeleton around bifurcations: loop sides, small triangles and short
// connectors between two junctions.

#include <array>

#include "algorithm/extraction/image.h"

namespace fp {

// How a traced branch ended.
inline constexpr int kBranchRanOn = 1;      // it ran its full 30 pixels
inline constexpr int kBranchEnded = 0;      // it reached a ridge end or the image's edge zone
inline constexpr int kBranchJunction = 2;   // it reached another junction or an earlier branch
inline constexpr int kBranchCrossing = -1;  // it reached a pixel of more transitions

inline constexpr int kBranchPixels = 30;
inline constexpr int kNoBranchAngle = 255;

struct BranchPixel {
  int x, y;
  bool operator==(const BranchPixel&) const = default;
};

struct Branch {
  std::array<BranchPixel, kBranchPixels> pixels{};  // the bifurcation first
  int count = 0;
  int status = kBranchEnded;
  int direction = 0;  // 0..239, from the bifurcation to the last pixel
  const BranchPixel& last() const { return pixels[count > 0 ? count - 1 : 0]; }
};

// The branches of one bifurcation.
struct BranchTrace {
  int x = 0;
  int y = 0;
  std::array<Branch, 3> branches{};
  int branchCount = 0;
  // Angles between branches 0 and 1, 1 and 2, 0 and 2 (0..120), or 255 without three branches.
  std::array<int, 3> angles{kNoBranchAngle, kNoBranchAngle, kNoBranchAngle};
};

// Traces up to three branches of 30 pixels from the bifurcation at (x, y). With keep set every
// traced pixel is ridge again afterwards; otherwise they are left erased.
BranchTrace TraceBranches(Image& skeleton, int x, int y, bool keep);

// 1 for a T (two branches in line, the third at a right angle), 2 for a Y (three branches
// spread apart), else -1.
int ClassifyBranchAngles(const BranchTrace& trace);

// Repairs around the bifurcation at (x, y): a loop loses its longer side, a small triangle of
// junctions becomes a star, a short connector between two junctions is removed.
void CleanBifurcation(Image& skeleton, int x, int y);

// CleanBifurcation over the finger area at least 21 pixels inside the image, in row order.
Image CleanSkeleton(Image skeleton, const Image& mask);

}  // namespace fp
