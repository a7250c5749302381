// The sensor driver classes that the server treats apart from the others.
#pragma once

#include "api_server/sensor_selection.h"

namespace fp::api {

// The resolution of the algorithm context for a driver class: 700, 508, 381 or 363 for the
// four known classes, 500 for any other.
int SensorDpiByClsid(const Guid& driver);
// The one driver class whose records may leave the AID prefix off across a context creation.
bool KeepsNoAidPrefixSwitch(const Guid& driver);

}  // namespace fp::api
