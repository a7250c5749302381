// Test fixtures for the sensor registrations: a USB device interface that SetupAPI reports as
// present (or unplugged), and a driver registration that is removed again at the end.
#pragma once

#include <windows.h>

#include "sensor_interface/sensor_registry.h"

#include <string>

namespace fp::testing {

// Makes (or finds) the device USB\VID_vvvv&PID_pppp\<serial> with an interface of
// `interfaceClass`, and marks the interface plugged in or not.
bool SetDevicePresent(const GUID& interfaceClass, unsigned vendorId, unsigned productId, int serial,
                      bool plugged);

// Writes a registration for the test and deletes it when it ends.
class ScopedRegistration {
 public:
  explicit ScopedRegistration(sensor::SensorRegistration entry);
  ScopedRegistration(const ScopedRegistration&) = delete;
  ScopedRegistration& operator=(const ScopedRegistration&) = delete;
  ~ScopedRegistration();
  bool written() const { return written_; }
  const sensor::SensorRegistration& entry() const { return entry_; }

 private:
  sensor::SensorRegistration entry_;
  bool written_ = false;
};

// A sensor registration with the numbers given and the rest plain.
sensor::SensorRegistration MakeRegistration(const GUID& driver, DWORD deviceCode, DWORD priority,
                                            const wchar_t* product, const GUID* interfaceClass,
                                            DWORD vendorId, DWORD productId);

}  // namespace fp::testing
