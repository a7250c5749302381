#include "capture_control/dialogs/gray_bmp.h"

#include <algorithm>
#include <cstring>

namespace fp::dialogs {
namespace {

void Put16(std::uint8_t* at, unsigned value) noexcept {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) noexcept {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::size_t GrayBmpSize(int width, int height) noexcept {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + kGrayBmpHeaderBytes;
}

std::size_t GrayPixelCount(int width, int height) noexcept {
  const std::size_t size = GrayBmpSize(width, height);
  return size == 0 ? 0 : size - kGrayBmpHeaderBytes;
}

bool BuildGrayBmp(int width, int height, std::span<const std::uint8_t> pixels,
                  std::span<std::uint8_t> destination, bool reverseRows) noexcept {
  const std::size_t size = GrayBmpSize(width, height);
  const std::size_t pixelBytes = size - kGrayBmpHeaderBytes;
  if (size == 0 || size > 0xFFFFFFFFu || pixels.size() < pixelBytes || destination.size() < size) {
    return false;
  }
  std::uint8_t* out = destination.data();
  std::fill(out, out + kGrayBmpHeaderBytes, std::uint8_t{0});
  out[0] = 'B';
  out[1] = 'M';
  Put32(out + 2, static_cast<std::uint32_t>(size));
  Put32(out + 10, kGrayBmpHeaderBytes);
  Put32(out + 14, 40);
  Put32(out + 18, static_cast<std::uint32_t>(width));
  Put32(out + 22, static_cast<std::uint32_t>(height));
  Put16(out + 26, 1);
  Put16(out + 28, 8);
  Put32(out + 34, static_cast<std::uint32_t>(pixelBytes));
  for (int i = 0; i < 256; ++i) {
    std::uint8_t* entry = out + 54 + 4 * i;
    entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(i);
  }
  std::uint8_t* bits = out + kGrayBmpHeaderBytes;
  const auto rowBytes = static_cast<std::size_t>(width);
  if (!reverseRows) {
    std::memcpy(bits, pixels.data(), pixelBytes);
    return true;
  }
  for (int row = 0; row < height; ++row) {
    std::memcpy(bits + rowBytes * static_cast<std::size_t>(height - 1 - row),
                pixels.data() + rowBytes * static_cast<std::size_t>(row), rowBytes);
  }
  return true;
}

}  // namespace fp::dialogs
