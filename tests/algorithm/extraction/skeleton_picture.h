#pragma once
// Skeleton fixtures drawn as text: '#' a ridge pixel (0), any other character 255.

#include <string>
#include <vector>

#include "algorithm/extraction/image.h"

namespace fp::test {

inline Image Picture(const std::vector<std::string>& rows) {
  Image image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.at(x, y) = rows[y][x] == '#' ? 0 : 255;
  return image;
}

inline std::vector<std::string> Text(const Image& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) row += image.at(x, y) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

inline Image Blank(int width, int height, std::uint8_t value = 255) {
  Image image(width, height);
  for (auto& pixel : image.pixels()) pixel = value;
  return image;
}

}  // namespace fp::test
