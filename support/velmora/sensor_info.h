// SensorInfo records from the sensor registrations, as velmora and the API server fill them.
#pragma once

#include "sensor_interface/sensor_registry.h"
#include "support/velmora/velmora.h"

#include <string_view>

namespace fp::presence {

// Zeroes `info`, then sets its class identifier text (cut at 127 characters) and the
// identifier parsed from it (zero when it does not parse).
void StartSensorInfo(std::wstring_view clsidText, SensorInfo& info);

// The eight numbers of a driver key in registry order. A missing number repeats the one read
// before it (0 for the first), as the registrations have always been read.
void FillSensorNumbers(const sensor::SensorKeyValues& values, SensorInfo& info);

}  // namespace fp::presence
