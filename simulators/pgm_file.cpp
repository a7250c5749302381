#include "simulators/pgm_file.h"

#include "simulators/module_state.h"

#include <fstream>
#include <iterator>

namespace fp::sim {
namespace {

// Skips white space and '#' comments, then reads one decimal header field.
bool ReadField(std::istream& in, int& value) {
  for (;;) {
    const int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      in.get();
    } else {
      break;
    }
  }
  return static_cast<bool>(in >> value);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadPgm(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return std::nullopt;
  }
  char magic[2] = {};
  int width = 0;
  int height = 0;
  int maximum = 0;
  if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '5' || !ReadField(in, width) ||
      !ReadField(in, height) || !ReadField(in, maximum) || maximum <= 0 || maximum > 255) {
    error = "not a binary 8-bit PGM file";
    return std::nullopt;
  }
  if (width != kImageWidth || height != kImageHeight) {
    error = "the module's images are 256 x 288";
    return std::nullopt;
  }
  in.get();  // the single white-space character that ends the header
  std::vector<std::uint8_t> pixels(kImageBytes);
  if (!in.read(reinterpret_cast<char*>(pixels.data()), kImageBytes)) {
    error = "the pixel data is cut short";
    return std::nullopt;
  }
  return pixels;
}

}  // namespace fp::sim
