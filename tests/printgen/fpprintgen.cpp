// Writes seeded synthetic prints as PGM files named FINGER_IMPRESSION.pgm.
//
//   fpprintgen [--fingers N] [--impressions M] [--seed S] [--size WxH] [--out DIR]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/printgen/print_generator.h"

namespace {

struct Options {
  int fingers = 10;
  int impressions = 8;
  std::uint64_t seed = 1;
  int width = fp::printgen::kFingerWidth;
  int height = fp::printgen::kFingerHeight;
  std::string out = ".";
};

bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) return false;
  width = std::atoi(std::string(text.substr(0, cross)).c_str());
  height = std::atoi(std::string(text.substr(cross + 1)).c_str());
  return width >= 16 && height >= 16 && width <= 2048 && height <= 2048;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--fingers") {
      options.fingers = std::atoi(value);
    } else if (name == "--impressions") {
      options.impressions = std::atoi(value);
    } else if (name == "--seed") {
      options.seed = std::strtoull(value, nullptr, 10);
    } else if (name == "--size") {
      if (!ParseSize(value, options.width, options.height)) return false;
    } else if (name == "--out") {
      options.out = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.fingers > 0 && options.impressions > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: fpprintgen [--fingers N] [--impressions M] [--seed S] [--size WxH] "
                 "[--out DIR]\n");
    return 2;
  }
  for (int finger = 0; finger < options.fingers; ++finger) {
    const std::uint64_t fingerSeed = options.seed * 1000 + static_cast<std::uint64_t>(finger);
    for (int impression = 0; impression < options.impressions; ++impression) {
      const std::string path = options.out + "/" + std::to_string(101 + finger) + "_" +
                               std::to_string(impression + 1) + ".pgm";
      const auto image =
          fp::printgen::GenerateImpression(fingerSeed, impression, options.width, options.height);
      if (!fp::printgen::WritePgm(path, image)) {
        std::fprintf(stderr, "fpprintgen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
