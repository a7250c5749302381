// Turns a bitmap of any size into the 100 x 115 thumbnail of a press by area averaging.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace fp::dialogs {

// 24-bit pixels (blue, green, red), top row first, rows padded to four bytes.
struct StretchImageBuffer {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bits;
};

class CStretchImage {
 public:
  static constexpr int kThumbWidth = 100;
  static constexpr int kThumbHeight = 115;

  virtual ~CStretchImage() = default;

  // A new screen-compatible 100 x 115 bitmap holding the thumbnail, owned by the caller; the
  // source is not changed.
  HBITMAP StretchToThumbnail(HBITMAP source) const;
  StretchImageBuffer ReadDib(HBITMAP bitmap) const;
  void WriteDib(const StretchImageBuffer& image, HBITMAP bitmap) const;
  // Box filter with exact fractional coverage: each source pixel spreads over at most four
  // thumbnail pixels. Sources are expected at least as large as the thumbnail.
  StretchImageBuffer Resample(const StretchImageBuffer& source) const;
};

}  // namespace fp::dialogs
