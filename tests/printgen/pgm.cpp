#include "tests/printgen/pgm.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace fp::printgen {
namespace {

// The next header number, skipping white space and comments.
std::optional<long> NextNumber(const std::string& data, std::size_t& at) {
  while (at < data.size()) {
    if (data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
    } else if (std::isspace(static_cast<unsigned char>(data[at])) != 0) {
      ++at;
    } else {
      break;
    }
  }
  long value = 0;
  const std::size_t start = at;
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) != 0 &&
         value < 1000000) {
    value = value * 10 + (data[at++] - '0');
  }
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<GreyImage> ReadPgm(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (data.size() < 2 || data[0] != 'P' || data[1] != '5') return std::nullopt;
  std::size_t at = 2;
  const auto width = NextNumber(data, at);
  const auto height = NextNumber(data, at);
  const auto maximum = NextNumber(data, at);
  if (!width || !height || !maximum || *maximum != 255 || *width <= 0 || *height <= 0 ||
      at >= data.size()) {
    return std::nullopt;
  }
  ++at;  // the single white space character before the pixels
  const std::size_t size = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
  if (data.size() - at < size) return std::nullopt;
  GreyImage image;
  image.width = static_cast<int>(*width);
  image.height = static_cast<int>(*height);
  image.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + size));
  return image;
}

bool WritePgm(const std::string& path, const GreyImage& image) {
  std::ofstream file(path, std::ios::binary);
  file << "P5\n" << image.width << ' ' << image.height << "\n255\n";
  file.write(reinterpret_cast<const char*>(image.pixels.data()),
             static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(file);
}

}  // namespace fp::printgen
