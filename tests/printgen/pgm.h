#pragma once
// 8-bit binary grey images (PGM, "P5", maximum value 255).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fp::printgen {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row-major, no padding
};

std::optional<GreyImage> ReadPgm(const std::string& path);
bool WritePgm(const std::string& path, const GreyImage& image);

}  // namespace fp::printgen
