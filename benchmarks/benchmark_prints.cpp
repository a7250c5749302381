#include "benchmarks/benchmark_prints.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "algorithm/fp_algorithm.h"
#include "tests/printgen/print_generator.h"

namespace fp::bench {
namespace {

constexpr int kFingers = 10;
constexpr int kImpressionsPerFinger = 4;

// The prints of the folder's sensor_easy set, the first impressions of each finger; empty when
// the variable is unset or the folder holds none.
std::vector<Print> ReadFolderPrints() {
  const char* root = std::getenv("FP_PRINTS_DIR");
  if (root == nullptr || *root == '\0') return {};
  const std::filesystem::path folder = std::filesystem::path(root) / "sensor_easy";
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".pgm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<Print> prints;
  std::map<std::string, int> impressions;
  for (const std::filesystem::path& file : files) {
    const std::string stem = file.stem().string();
    const std::string finger = stem.substr(0, stem.find('_'));
    if (impressions[finger] >= kImpressionsPerFinger) continue;
    auto image = printgen::ReadPgm(file.string());
    if (!image || image->width != kSensorWidth || image->height != kSensorHeight) continue;
    ++impressions[finger];
    prints.push_back({finger, std::move(*image)});
  }
  return prints;
}

std::vector<Print> Generate(int width, int height) {
  std::vector<Print> prints;
  for (int finger = 0; finger < kFingers; ++finger) {
    for (int index = 0; index < kImpressionsPerFinger; ++index) {
      const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(finger);
      prints.push_back(
          {std::to_string(seed), printgen::GenerateImpression(seed, index, width, height)});
    }
  }
  return prints;
}

struct SensorSet {
  std::string source;
  std::vector<Print> prints;
};

const SensorSet& Sensor() {
  static const SensorSet set = [] {
    std::vector<Print> folder = ReadFolderPrints();
    if (folder.empty()) return SensorSet{"generated", Generate(kSensorWidth, kSensorHeight)};
    return SensorSet{"sensor_easy", std::move(folder)};
  }();
  return set;
}

}  // namespace

const std::vector<Print>& SensorPrints() { return Sensor().prints; }

const std::string& SensorPrintsSource() { return Sensor().source; }

const std::vector<Print>& GeneratedPrints(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<Print>> made;
  auto& prints = made[{width, height}];
  if (prints.empty()) prints = Generate(width, height);
  return prints;
}

const std::vector<std::vector<std::uint8_t>>& SensorRecords() {
  static const std::vector<std::vector<std::uint8_t>> records = [] {
    const std::unique_ptr<FPAlgContext, int (*)(FPAlgContext*)> context(FPAlgCreate(500, 0),
                                                                        FPAlgFree);
    std::vector<std::vector<std::uint8_t>> all;
    for (const Print& print : SensorPrints()) {
      std::vector<std::uint8_t> image = print.image.pixels;
      std::vector<std::uint8_t> record(FPALG_RECORD_HOLDER_SIZE);
      int length = 0;
      FPAlgExtract(print.image.width, print.image.height, image.data(), record.data(), &length,
                   nullptr, context.get());
      all.push_back(std::move(record));
    }
    return all;
  }();
  return records;
}

}  // namespace fp::bench
