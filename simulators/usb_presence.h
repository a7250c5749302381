// The simulated module's USB device (173F:070E) as the system shows it: present to SetupAPI's
// device-interface enumeration or not, and announced to top-level windows by WM_DEVICECHANGE.
#pragma once

namespace fp::sim {

// Makes the device interface present (linked) or absent; false when SetupAPI refuses.
bool SetUsbDevicePresent(bool present);
// Sends DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE for the device interface to every window
// of the desktop, children and message-only windows included.
void AnnounceUsbDevice(bool present);

}  // namespace fp::sim
