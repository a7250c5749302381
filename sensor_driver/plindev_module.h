// CPlindevModule: the library's registration, for the machine or for one user. The sensor
// entries always go to HKEY_LOCAL_MACHINE.
#pragma once

#include "platform/com/registration.h"

#include <windows.h>

namespace fp::plindev {

class CPlindevModule {
 public:
  // Sensor entries, then AppID, class, PlindevLib and FPSItfLib. Fails when the sensor entries
  // could not be written and are not already there, since the sensor is then never found.
  static HRESULT RegisterServer(com::RegistrationScope scope);
  // Sensor entries (failures ignored), then everything the registration wrote; FPSItfLib only
  // when its registration names this library.
  static HRESULT UnregisterServer(com::RegistrationScope scope);
};

}  // namespace fp::plindev
