#pragma once
// Reads 8-bit binary PGM files (P5, maximum value 255).

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fp::test {

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

inline std::optional<GreyPicture> ReadPgm(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  const auto next_number = [&]() -> std::optional<int> {
    while (at < data.size()) {
      if (data[at] == '#') {
        while (at < data.size() && data[at] != '\n') {
          ++at;
        }
      } else if (std::isspace(static_cast<unsigned char>(data[at])) != 0) {
        ++at;
      } else {
        break;
      }
    }
    if (at >= data.size() || std::isdigit(static_cast<unsigned char>(data[at])) == 0) {
      return std::nullopt;
    }
    int value = 0;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) != 0 &&
           value < 100000) {
      value = value * 10 + (data[at++] - '0');
    }
    return value;
  };
  if (data.compare(0, 2, "P5") != 0) {
    return std::nullopt;
  }
  at = 2;
  const auto width = next_number();
  const auto height = next_number();
  const auto maximum = next_number();
  if (!width || !height || maximum != 255 || at >= data.size()) {
    return std::nullopt;
  }
  ++at;  // the single whitespace after the header
  const std::size_t size = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
  if (data.size() - at < size) {
    return std::nullopt;
  }
  GreyPicture picture{*width, *height, {}};
  picture.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                        data.begin() + static_cast<std::ptrdiff_t>(at + size));
  return picture;
}

}  // namespace fp::test
