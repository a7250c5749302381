/*
 * Rejects a minutia by overwriting its direction with a negative code, so the list keeps its
 * length and order until CompactMinutiae erases the marked entries. FilterMinutiae runs the tests
 * that need only the list first, then the mask test, then the texture test. The last two skip
 * minutiae that are already marked, which keeps the first code and saves work. The texture test
 * cuts a rotated patch, smooths it and measures its grey changes.
 */
#include "algorithm/extraction/minutiae_filter.h"

#include <algorithm>
#include <cstdlib>

#include "algorithm/extraction/mask_bits.h"
#include "algorithm/matching/trig_tables.h"

namespace fp {

namespace {

constexpr int kPatchSize = 30;

int SquaredDistance(const Minutia& a, const Minutia& b) {
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Distance below 15, counted among minutiae at most 15 rows away.
void MarkCrowded(std::vector<Minutia>& minutiae) {
  std::vector<int> marks(minutiae.size(), 0);
  for (std::size_t i = 0; i < minutiae.size(); ++i) {
    int near = 0;
    for (std::size_t j = 0; j < minutiae.size(); ++j) {
      if (j == i || std::abs(minutiae[j].y - minutiae[i].y) > 15) continue;
      // Offset (13, 5) gives 194 and counts; (14, 0) gives 196 and does not.
      if (SquaredDistance(minutiae[i], minutiae[j]) < 196) ++near;
    }
    if (near > 5) marks[i] = 1;
  }
  for (std::size_t i = 0; i < minutiae.size(); ++i)
    if (marks[i]) minutiae[i].direction = kCrowded;
}

void MarkFacingPairs(std::vector<Minutia>& minutiae) {
  for (std::size_t i = 0; i < minutiae.size(); ++i) {
    for (std::size_t j = i + 1; j < minutiae.size(); ++j) {
      Minutia& a = minutiae[i];
      Minutia& b = minutiae[j];
      // Row order makes this break valid: every later minutia lies at least as far down.
      if (b.y - a.y > 10) break;
      if (a.direction < 0) break;
      if (b.direction < 0) continue;
      const bool bothBifurcations = a.type == kBifurcation && b.type == kBifurcation;
      // Two bifurcations must be nearer than 6 pixels, other pairs nearer than 2.
      if (SquaredDistance(a, b) >= (bothBifurcations ? 36 : 4)) continue;
      // Directions 10 and 125 give n = 125, only 5 from exactly opposite, so both are marked.
      const int n = ((a.direction - b.direction) % 240 + 240) % 240;
      if (std::abs(n - 120) < 19) a.direction = b.direction = kFacingPair;
    }
  }
}

bool NearEdge(const Image& mask, const Minutia& m) {
  // Besides rejecting, this keeps the 21 x 21 scan below inside the mask.
  if (m.x - 10 < 0 || m.x + 10 >= mask.width() || m.y - 10 < 0 || m.y + 10 >= mask.height())
    return true;
  for (int y = m.y - 10; y <= m.y + 10; ++y)
    for (int x = m.x - 10; x <= m.x + 10; ++x)
      if (mask.at(x, y) & kMaskBackground) return true;
  return false;
}

}  // namespace

TexturePatch CutTexturePatch(const Image& texture, int x, int y, int direction) {
  // The negated direction, brought into the tables' range: 60 becomes 180 and 0 stays 0.
  const int t = ((240 - direction) % 240 + 240) % 240;
  const int s = kSine[t];
  const int c = kCosine[t];
  TexturePatch patch{};
  for (int n = 0; n < kPatchSize; ++n) {
    for (int l = 0; l < kPatchSize; ++l) {
      // Cell (15, 15) lands on (x, y) itself; the division takes out the scale of the tables.
      const int px = x + ((n - 15) * s + (l - 15) * c) / 10000;
      const int py = y + ((n - 15) * c - (l - 15) * s) / 10000;
      patch[n][l] = texture.contains(px, py) ? texture.at(px, py) : 255;
    }
  }
  return patch;
}

TexturePatch SmoothTexturePatch(const TexturePatch& patch) {
  TexturePatch out{};
  for (int n = 1; n < kPatchSize - 1; ++n) {
    for (int l = 1; l < kPatchSize - 1; ++l) {
      int sum = 0;
      for (int dn = -1; dn <= 1; ++dn)
        for (int dl = -1; dl <= 1; ++dl) sum += patch[n + dn][l + dl];
      out[n][l] = static_cast<std::uint8_t>(sum / 9);
    }
  }
  for (int l = 1; l < kPatchSize; ++l) {
    out[0][l] = out[1][l];
    out[kPatchSize - 1][l] = out[kPatchSize - 2][l];
  }
  // Runs after the rows are filled, because the corners copy from them.
  for (int n = 0; n < kPatchSize; ++n) {
    out[n][0] = out[n][1];
    out[n][kPatchSize - 1] = out[n][kPatchSize - 2];
  }
  return out;
}

bool TestTexturePatch(const TexturePatch& smoothed) {
  int d[kPatchSize][kPatchSize] = {};
  int total = 0;
  for (int i = 0; i < kPatchSize - 1; ++i) {
    for (int j = 0; j < kPatchSize; ++j) {
      d[i][j] = std::abs(smoothed[i][j] - smoothed[i + 1][j]);
      total += d[i][j];
    }
  }
  // 870 is the 29 x 30 differences, so a total of 4350 has mean 5 and cap 10, which keeps a few
  // strong edges from passing for texture. A total below 870 gives cap 0, and the patch fails.
  const int cap = 2 * (total / 870);
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int i = 0; i < kPatchSize; ++i) {
    for (int j = 0; j < kPatchSize; ++j) {
      // Stored as a byte in the patch buffer: the cap can exceed 255 only where it changes
      // nothing.
      const int value = std::min(d[i][j], cap);
      (i < 15 ? top : bottom) += value;
      (j < 15 ? left : right) += value;
    }
  }
  // Hundredths of the mean over a half's 450 cells: a sum of 585 gives 130 and just passes.
  top = top * 100 / 450;
  bottom = bottom * 100 / 450;
  left = left * 100 / 450;
  right = right * 100 / 450;
  return top < 130 || bottom < 130 || left < 130 || right < 130 ||
         top + bottom + left + right < 760;
}

void FilterMinutiae(const Image& texture, const Image& mask, std::vector<Minutia>& minutiae,
                    bool rejectFacingPairs, bool textureTest) {
  MarkCrowded(minutiae);
  if (rejectFacingPairs) MarkFacingPairs(minutiae);
  for (Minutia& m : minutiae)
    if (m.direction >= 0 && NearEdge(mask, m)) m.direction = kNearEdge;
  if (!textureTest) return;
  for (Minutia& m : minutiae) {
    if (m.direction < 0) continue;
    if (TestTexturePatch(SmoothTexturePatch(CutTexturePatch(texture, m.x, m.y, m.direction))))
      m.direction = kNoTexture;
  }
}

void CompactMinutiae(std::vector<Minutia>& minutiae) {
  // Zero is a valid direction, so only values below it go.
  std::erase_if(minutiae, [](const Minutia& m) { return m.direction < 0; });
}

}  // namespace fp
