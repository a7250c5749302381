#include "support/velmora/sensor_info.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace fp::presence {

void StartSensorInfo(std::wstring_view clsidText, SensorInfo& info) {
  std::memset(&info, 0, sizeof info);
  const std::size_t kept = std::min<std::size_t>(clsidText.size(), 127);
  std::copy_n(clsidText.begin(), kept, info.clsidText);
  const std::wstring text(clsidText);
  if (FAILED(CLSIDFromString(text.c_str(), &info.clsid))) info.clsid = GUID{};
}

void FillSensorNumbers(const sensor::SensorKeyValues& values, SensorInfo& info) {
  // kSensorNumberNames order: imgWidth, imgHeight, devicePid, deviceVid, imageProcessing,
  // version, bootPriority, deviceCode.
  DWORD* const fields[] = {&info.imgWidth,     &info.imgHeight,       &info.devicePid,
                           &info.deviceVid,    &info.imageProcessing, &info.version,
                           &info.bootPriority, &info.deviceCode};
  static_assert(std::size(fields) == sensor::kSensorNumberNames.size());
  DWORD last = 0;
  for (std::size_t i = 0; i < values.numbers.size(); ++i) {
    if (values.numbers[i]) last = *values.numbers[i];
    *fields[i] = last;
  }
}

}  // namespace fp::presence
