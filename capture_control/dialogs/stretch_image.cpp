#include "capture_control/dialogs/stretch_image.h"

#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {
namespace {

int StrideOf(int width) { return (width * 3 + 3) & ~3; }

BITMAPINFO TopDown24(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biXPelsPerMeter = 1;
  info.bmiHeader.biYPelsPerMeter = 1;
  return info;
}

}  // namespace

StretchImageBuffer CStretchImage::ReadDib(HBITMAP bitmap) const {
  StretchImageBuffer image;
  const SIZE size = ui::BitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return image;
  image.width = size.cx;
  image.height = size.cy;
  image.stride = StrideOf(size.cx);
  image.bits.assign(static_cast<std::size_t>(image.stride) * image.height, 0);
  BITMAPINFO info = TopDown24(image.width, image.height);
  ui::ScreenDc screen;
  ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(image.height), image.bits.data(), &info,
              DIB_RGB_COLORS);
  return image;
}

void CStretchImage::WriteDib(const StretchImageBuffer& image, HBITMAP bitmap) const {
  if (image.bits.empty()) return;
  BITMAPINFO info = TopDown24(image.width, image.height);
  ui::ScreenDc screen;
  ::SetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(image.height), image.bits.data(), &info,
              DIB_RGB_COLORS);
}

StretchImageBuffer CStretchImage::Resample(const StretchImageBuffer& source) const {
  StretchImageBuffer thumb;
  thumb.width = kThumbWidth;
  thumb.height = kThumbHeight;
  thumb.stride = StrideOf(kThumbWidth);
  thumb.bits.assign(static_cast<std::size_t>(thumb.stride) * kThumbHeight, 0);
  const int w = source.width;
  const int h = source.height;
  if (w <= 0 || h <= 0 || source.bits.size() < static_cast<std::size_t>(source.stride) * h) {
    return thumb;
  }
  std::vector<float> sum(thumb.bits.size(), 0.0f);
  const auto add = [&](int x, int y, const std::uint8_t* pixel, float weight) {
    if (x >= kThumbWidth || y >= kThumbHeight || weight == 0.0f) return;
    float* cell = &sum[static_cast<std::size_t>(y) * thumb.stride + 3 * x];
    for (int c = 0; c < 3; ++c) cell[c] += weight * pixel[c];
  };
  int rows = 0;  // vertical counter: 115 per source row against h per thumbnail row
  int ty = 0;
  for (int sy = 0; sy < h; ++sy) {
    rows += kThumbHeight;
    const float o = rows > h ? static_cast<float>(rows - h) / kThumbHeight : 0.0f;
    int columns = 0;  // horizontal counter: 100 per source pixel against w per thumbnail pixel
    int tx = 0;
    const std::uint8_t* row = source.bits.data() + static_cast<std::size_t>(sy) * source.stride;
    for (int sx = 0; sx < w; ++sx) {
      columns += kThumbWidth;
      const float t = columns > w ? static_cast<float>(columns - w) / kThumbWidth : 0.0f;
      const std::uint8_t* pixel = row + 3 * sx;
      add(tx, ty, pixel, (1.0f - o) * (1.0f - t));
      add(tx + 1, ty, pixel, (1.0f - o) * t);
      add(tx, ty + 1, pixel, o * (1.0f - t));
      add(tx + 1, ty + 1, pixel, o * t);
      if (columns >= w) {
        columns -= w;
        ++tx;
      }
    }
    if (rows >= h) {
      rows -= h;
      ++ty;
    }
  }
  const float scale = static_cast<float>(kThumbWidth * kThumbHeight) / static_cast<float>(w * h);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const float value = sum[i] * scale + 0.5f;
    thumb.bits[i] = static_cast<std::uint8_t>(value >= 255.0f ? 255 : static_cast<int>(value));
  }
  return thumb;
}

HBITMAP CStretchImage::StretchToThumbnail(HBITMAP source) const {
  ui::ScreenDc screen;
  HBITMAP thumbnail = ::CreateCompatibleBitmap(screen.get(), kThumbWidth, kThumbHeight);
  if (thumbnail == nullptr) return nullptr;
  WriteDib(Resample(ReadDib(source)), thumbnail);
  return thumbnail;
}

}  // namespace fp::dialogs
