// Which plugged-in device interfaces belong to a sensor: SetupAPI's present interfaces of a
// class whose device path names the sensor's USB vendor and product id.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

namespace fp::presence {

// Room for the interface detail of the last match (a SP_DEVICE_INTERFACE_DETAIL_DATA_W).
inline constexpr std::size_t kInterfaceDetailSize = 500;
using InterfaceDetail = std::array<std::uint8_t, kInterfaceDetailSize>;

// The number of present interfaces of `interfaceClass` whose lower-cased device path holds
// "vid_xxxx" and "pid_xxxx" (four hex digits) after its first character. `lastMatch`, when
// given, receives the detail of the last one; interfaces whose detail needs more room are
// skipped.
int CountPresentInterfaces(const GUID& interfaceClass, std::uint32_t productId,
                           std::uint32_t vendorId, InterfaceDetail* lastMatch = nullptr);

}  // namespace fp::presence
