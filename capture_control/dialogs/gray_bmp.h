// The 8-bit grey BMP that every image of the capture control is handed out as: a 1078-byte
// header (file header, information header, grey palette) and the pixels without row padding.
#pragma once

#include <cstdint>
#include <span>

namespace fp::dialogs {

inline constexpr int kGrayBmpHeaderBytes = 1078;
inline constexpr int kBmpBufferBytes = 500000;

// Bytes of the BMP of a width x height image, 0 when either is not positive.
std::size_t GrayBmpSize(int width, int height) noexcept;
// Pixel bytes of a width x height image, 0 when either is not positive.
std::size_t GrayPixelCount(int width, int height) noexcept;

// Writes the header and copies the width x height pixels behind it; a bottom-up image gets its
// rows reversed. False, with nothing written, when the pixels or the destination are too short.
bool BuildGrayBmp(int width, int height, std::span<const std::uint8_t> pixels,
                  std::span<std::uint8_t> destination, bool reverseRows = false) noexcept;

}  // namespace fp::dialogs
