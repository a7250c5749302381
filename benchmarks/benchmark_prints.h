#pragma once
// The prints that the benchmarks time: sensor-sized 256 x 288 impressions, read from
// $FP_PRINTS_DIR/sensor_easy when that variable names a folder, otherwise generated.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/printgen/pgm.h"

namespace fp::bench {

inline constexpr int kSensorWidth = 256;
inline constexpr int kSensorHeight = 288;

struct Print {
  std::string finger;  // impressions of one finger share it
  printgen::GreyImage image;
};

// The sensor-sized prints, loaded once: at most a few impressions of each of the fingers.
const std::vector<Print>& SensorPrints();

// Generated impressions of width x height pixels, made once per size.
const std::vector<Print>& GeneratedPrints(int width, int height);

// The record of every sensor print, extracted once with the default settings.
const std::vector<std::vector<std::uint8_t>>& SensorRecords();

// Where the sensor prints come from, for the benchmark's label.
const std::string& SensorPrintsSource();

}  // namespace fp::bench
