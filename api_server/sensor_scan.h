// The sensor registrations as the server reads them: the sensor list for the selection and one
// SensorInfo record by class identifier text.
#pragma once

#include "api_server/sensor_selection.h"
#include "support/velmora/velmora.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

namespace fp::api {

inline Guid ToGuid(const GUID& g) {
  Guid out{std::uint32_t(g.Data1), g.Data2, g.Data3, {}};
  std::copy(std::begin(g.Data4), std::end(g.Data4), out.data4.begin());
  return out;
}
inline GUID ToWindowsGuid(const Guid& g) {
  GUID out{g.data1, g.data2, g.data3, {}};
  std::copy(g.data4.begin(), g.data4.end(), std::begin(out.Data4));
  return out;
}

// The plugged-in interfaces of a class whose device path names the product and vendor id.
int CheckUsbDevice(const GUID& interfaceClass, std::uint32_t productId, std::uint32_t vendorId);

// Every registration as a list entry, with the presence tests; nothing without the key.
std::optional<std::vector<SensorListEntry>> ScanSensorRegistrations();

// The SensorInfo of the registration named by a class identifier text: kOk, or
// kErrRegistrationMissing for a missing or too long text or a missing key.
short ReadSensorInfo(std::wstring_view clsidText, SensorInfo& info);

}  // namespace fp::api
