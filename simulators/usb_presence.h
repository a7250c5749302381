// The simulated module's USB device (173F:070E) as the system shows it: present to SetupAPI's
// device-interface enumeration or not, and announced to top-level windows by WM_DEVICECHANGE.
#pragma once

#include <cstddef>
#include <vector>

namespace fp::sim {

// Makes the device interface present (linked) or absent; false when SetupAPI refuses.
bool SetUsbDevicePresent(bool present);
// The DEV_BROADCAST_DEVICEINTERFACE_W that names the device interface, as the system sends it
// with WM_DEVICECHANGE.
std::vector<std::byte> UsbDeviceNotice();
// Sends DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE for the device interface to every window
// of the desktop, children and message-only windows included.
void AnnounceUsbDevice(bool present);

}  // namespace fp::sim
