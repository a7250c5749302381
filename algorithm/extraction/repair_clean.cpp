/*
 * Removes false bifurcations from the skeleton. From each pixel with crossing number 3 the three
 * branches are traced by erasing them, which yields their pixels, directions and the way each one
 * ended. Those shapes then decide whether to open a loop, replace a small triangle by a star, cut
 * a short connector between two bifurcations, or put everything back. The image doubles as working
 * state: whoever asks for a trace without keeping it must repaint the branches.
 */
#include "algorithm/extraction/repair_clean.h"

#include <algorithm>

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/repair_bridge.h"
#include "algorithm/extraction/skeleton.h"
#include "algorithm/matching/geometry.h"

namespace fp {

namespace {

constexpr int kEdgeZone = 2;
constexpr int kCleanMargin = 21;

// Keeps traces two pixels off the sides, so that neighbours can be read without bounds tests.
bool InTraceZone(const Image& skeleton, int x, int y) {
  return x >= kEdgeZone && y >= kEdgeZone && x < skeleton.width() - kEdgeZone &&
         y < skeleton.height() - kEdgeZone;
}

// Two such neighbours touch each other diagonally, so a trace leaving the centre by one could slip
// onto the other.
bool AdjacentFourNeighbours(const Image& skeleton, int x, int y) {
  const bool up = skeleton.at(x, y - 1) == kRidgePixel;
  const bool right = skeleton.at(x + 1, y) == kRidgePixel;
  const bool down = skeleton.at(x, y + 1) == kRidgePixel;
  const bool left = skeleton.at(x - 1, y) == kRidgePixel;
  return (up && right) || (right && down) || (down && left) || (left && up);
}

bool OnEarlierBranch(const BranchTrace& trace, int branch, BranchPixel pixel) {
  for (int i = 0; i < branch; ++i) {
    const Branch& earlier = trace.branches[i];
    // Pixel 0 is the bifurcation, common to all branches, and pixel 1 is still beside it; neither
    // counts as a meeting.
    for (int k = 2; k < earlier.count; ++k)
      if (earlier.pixels[k] == pixel) return true;
  }
  return false;
}

void Paint(Image& skeleton, const Branch& branch, std::uint8_t value, int from, int to) {
  for (int k = from; k < to; ++k) skeleton.at(branch.pixels[k].x, branch.pixels[k].y) = value;
}
void Paint(Image& skeleton, const Branch& branch, std::uint8_t value) {
  Paint(skeleton, branch, value, 0, branch.count);
}
void PaintAll(Image& skeleton, const BranchTrace& trace, std::uint8_t value) {
  for (int i = 0; i < trace.branchCount; ++i) Paint(skeleton, trace.branches[i], value);
}

// Returns false when the branch does not exist (no way out of the bifurcation).
bool TraceBranch(Image& skeleton, BranchTrace& trace, int index) {
  Branch& branch = trace.branches[index];
  branch = Branch{};
  SideNeighbourGuard guard;
  int cx = trace.x;
  int cy = trace.y;
  for (int k = 0; k < kBranchPixels; ++k) {
    // Past the edge zone the branch counts as ended, which keeps the clean-up off it.
    if (!InTraceZone(skeleton, cx, cy)) break;
    const int transitions = RidgeTransitions(skeleton, cx, cy);
    // Earlier traces have erased their ways out, so no transition at the start means no branch is
    // left. Nothing has been erased for this index yet.
    if (transitions == 0 && k == 0) return false;
    const BranchPixel pixel{cx, cy};
    branch.pixels[k] = pixel;
    branch.count = k + 1;
    // An earlier branch that stopped at a junction leaves its last pixel set, so a later branch
    // can run into it. The pixel is recorded before the break, which gives both branches the same
    // last pixel; CleanBifurcation recognises a loop by that.
    if (OnEarlierBranch(trace, index, pixel)) {
      skeleton.at(cx, cy) = kClearPixel;
      branch.status = kBranchJunction;
      break;
    }
    // The pixel the trace came from is already erased, so an ordinary bifurcation shows 2
    // transitions here instead of 3. The first two pixels are exempt because the sibling branches
    // beside them add transitions of their own. The stopping pixel is recorded but stays set.
    if (transitions != 1 && k > 1) {
      branch.status = transitions == 0   ? kBranchEnded
                      : transitions == 2 ? kBranchJunction
                                         : kBranchCrossing;
      break;
    }
    const bool guarded = k == 0 && AdjacentFourNeighbours(skeleton, cx, cy);
    // Erased before the step, so that the trace cannot turn back.
    skeleton.at(cx, cy) = kClearPixel;
    const int fromX = cx;
    const int fromY = cy;
    RidgeStep(skeleton, cx, cy);
    if (guarded) guard.Close(skeleton, trace.x, trace.y, cx - fromX, cy - fromY);
    if (k == 1) guard.Open(skeleton);
    if (k == kBranchPixels - 1) branch.status = kBranchRanOn;
  }
  // Covers traces that broke off before the second pixel opened the guard.
  guard.Open(skeleton);
  return true;
}

}  // namespace

BranchTrace TraceBranches(Image& skeleton, int x, int y, bool keep) {
  BranchTrace trace;
  trace.x = x;
  trace.y = y;
  trace.branchCount = 3;
  for (int i = 0; i < 3; ++i) {
    if (!TraceBranch(skeleton, trace, i)) {
      trace.branchCount = i;
      break;
    }
  }
  // Repaints or clears the recorded pixels of all branches, including the stopping pixels that
  // tracing left set.
  PaintAll(skeleton, trace, keep ? kRidgePixel : kClearPixel);
  for (int i = 0; i < trace.branchCount; ++i) {
    Branch& branch = trace.branches[i];
    // A start inside the edge zone records no pixel; the direction is then taken from a zero
    // vector.
    const BranchPixel end = branch.count > 0 ? branch.last() : BranchPixel{x, y};
    branch.direction = VectorDirection(end.x - x, end.y - y);
  }
  if (trace.branchCount == 3) {
    const auto& b = trace.branches;
    trace.angles = {DirectionGap(b[0].direction, b[1].direction),
                    DirectionGap(b[1].direction, b[2].direction),
                    DirectionGap(b[0].direction, b[2].direction)};
  }
  return trace;
}

// Sorts a bifurcation by its largest gap m and the two others. Gaps of 60, 60 and 120 give 1: two
// branches nearly in line and the third square to them. Gaps of 45, 60 and 105 give 2, and an even
// 80, 80, 80 gives -1 because m is not above 93. The trace must have three branches, as the angles
// are set for that case alone.
int ClassifyBranchAngles(const BranchTrace& trace) {
  const auto& a = trace.angles;
  int largest = 0;
  if (a[2] > a[0] && a[2] > a[1]) {
    largest = 2;
  } else if (a[0] < a[1]) {
    largest = 1;
  }
  const int m = a[largest];
  const int p = a[(largest + 1) % 3];
  const int q = a[(largest + 2) % 3];
  if (m > 110 && p > 50 && p < 70 && q > 50 && q < 70) return 1;
  if (m <= 93) return -1;
  if (p > 30 && p < 93 && q > 30 && q < 93) return 2;
  return -1;
}

namespace {

bool OnBranch(const Branch& branch, BranchPixel pixel) {
  for (int k = 0; k < branch.count; ++k)
    if (branch.pixels[k] == pixel) return true;
  return false;
}

// The two branch indexes other than `branch`, ascending.
std::array<int, 2> Others(int branch) {
  return branch == 0 ? std::array{1, 2} : branch == 1 ? std::array{0, 2} : std::array{0, 1};
}

// Triangle of three junctions with short sides: replaced by a star from its centroid.
bool ReplaceTriangle(Image& skeleton, const BranchTrace& a, int b, const BranchTrace& bTrace) {
  for (const int o : Others(b)) {
    const BranchPixel c = a.branches[o].last();
    for (int j = 0; j < 3; ++j) {
      if (!(bTrace.branches[j].last() == c)) continue;
      // The sides go first, because they contain the corners; each line drawn afterwards sets its
      // corner again and so rejoins the ridge beyond it. Corners (30, 30), (36, 30) and (33, 36)
      // meet at (33, 32).
      Paint(skeleton, a.branches[b], kClearPixel);
      Paint(skeleton, a.branches[o], kClearPixel);
      Paint(skeleton, bTrace.branches[j], kClearPixel);
      const int cx = (a.x + bTrace.x + c.x) / 3;
      const int cy = (a.y + bTrace.y + c.y) / 3;
      DrawRidgeLine(cx, cy, bTrace.x, bTrace.y, skeleton);
      DrawRidgeLine(cx, cy, c.x, c.y, skeleton);
      DrawRidgeLine(cx, cy, a.x, a.y, skeleton);
      return true;
    }
  }
  return false;
}

}  // namespace

void CleanBifurcation(Image& skeleton, int x, int y) {
  if (CrossingNumber(skeleton, x, y) != 3) return;
  // The branches are erased on return, so the exits below repaint whatever is to survive.
  const BranchTrace a = TraceBranches(skeleton, x, y, false);
  if (a.branchCount != 3) {
    PaintAll(skeleton, a, kRidgePixel);
    return;
  }
  const auto& branches = a.branches;
  // Without a branch that stopped at a junction there is neither a loop nor a second bifurcation
  // to pair with.
  if (std::none_of(branches.begin(), branches.end(),
                   [](const Branch& b) { return b.status == kBranchJunction; })) {
    PaintAll(skeleton, a, kRidgePixel);
    return;
  }

  // A loop: two branches that end at the same pixel. The longer side stays erased.
  constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  int loop = -1;
  for (int i = 0; i < 3; ++i)
    if (branches[kPairs[i][0]].last() == branches[kPairs[i][1]].last()) loop = i;
  if (loop >= 0) {
    const int first = kPairs[loop][0];
    const int second = kPairs[loop][1];
    // Sides of 12 and 8 pixels lose the one of 12; on equal counts the first goes. Repainting the
    // other two branches brings back the bifurcation and the meeting pixel, which the erased side
    // also lists.
    const int erased = branches[first].count >= branches[second].count ? first : second;
    for (int i = 0; i < 3; ++i)
      if (i != erased) Paint(skeleton, branches[i], kRidgePixel);
    return;
  }

  // The skeleton must be whole again before the far bifurcation is traced, or its branch back
  // along the connector would be missing.
  PaintAll(skeleton, a, kRidgePixel);
  const int shortBranches = static_cast<int>(std::count_if(
      branches.begin(), branches.end(), [](const Branch& b) { return b.count <= 10; }));

  for (int b = 0; b < 3; ++b) {
    const Branch& connector = branches[b];
    if (connector.status != kBranchJunction) continue;
    const BranchPixel junction = connector.last();
    const BranchTrace other = TraceBranches(skeleton, junction.x, junction.y, true);
    if (other.branchCount != 3) return;

    if (shortBranches >= 2 && ReplaceTriangle(skeleton, a, b, other)) return;

    // Finds which branch of the far bifurcation runs back along the connector. The middle pixel is
    // used because the end pixels are shared with other branches.
    const BranchPixel middle = connector.pixels[connector.count / 2];
    int back = 0;
    for (int j = 0; j < 3; ++j) {
      if (OnBranch(other.branches[j], middle)) {
        back = j;
        break;
      }
    }
    const std::array<int, 2> aSides = Others(b);
    const std::array<int, 2> bSides = Others(back);
    // Clearing or thinning the connector can take pixels the side branches need, so they are
    // painted again: the first three pixels on the near end, whole branches on the far end.
    auto redraw = [&] {
      for (const int o : aSides)
        Paint(skeleton, branches[o], kRidgePixel, 0, std::min(3, branches[o].count));
      for (const int o : bSides) Paint(skeleton, other.branches[o], kRidgePixel);
    };

    // A short bar between two ridges that run on past it: the whole connector goes, and redraw
    // puts its two end pixels back as part of those ridges.
    if (connector.count < 15 && ClassifyBranchAngles(a) == 2 && ClassifyBranchAngles(other) == 2) {
      Paint(skeleton, connector, kClearPixel);
      redraw();
      return;
    }
    // Two narrow forks back to back, each with its sides at most 40 units (60 degrees) apart. The
    // end pixels stay: a connector of 5 loses pixels 1 to 3, one of 2 loses none.
    if (connector.count <= 5 &&
        DirectionGap(branches[aSides[0]].direction, branches[aSides[1]].direction) <= 40 &&
        DirectionGap(other.branches[bSides[0]].direction, other.branches[bSides[1]].direction) <=
            40) {
      Paint(skeleton, connector, kClearPixel, 1, connector.count - 1);
      redraw();
      return;
    }
  }
}

// Works in place on its own copy, so a bifurcation already removed is not seen by later pixels. A
// side of 42 pixels or fewer leaves nothing to visit.
Image CleanSkeleton(Image skeleton, const Image& mask) {
  for (int y = kCleanMargin; y < skeleton.height() - kCleanMargin; ++y) {
    for (int x = kCleanMargin; x < skeleton.width() - kCleanMargin; ++x) {
      if (mask.at(x, y) & kMaskBackground) continue;
      CleanBifurcation(skeleton, x, y);
    }
  }
  return skeleton;
}

}  // namespace fp
