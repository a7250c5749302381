// States, error codes and commands of the sensor interface, shared by drivers and servers.
#pragma once

namespace fp::sensor {

// `state` argument of _IFPSensorEvents.
inline constexpr short SENSOR_STATE_IMAGE = 0;        // the buffer holds width x height pixels
inline constexpr short SENSOR_STATE_ERROR = 100;      // null buffer, width = error code, height 0
inline constexpr short SENSOR_STATE_IGNORED = 10000;  // a notification servers ignore

// Error code carried as the width of a SENSOR_STATE_ERROR event.
inline constexpr long SENSOR_ERR_DEVICE_LOST = -5001;

// SetDevParameter value: the driver frees its device, releases itself once and answers the value.
inline constexpr long DEVICE_RELEASE_HANDSHAKE = 9995;

// DISPIDs of _IFPSensorEvents.
inline constexpr long DISPID_STANDARD_IMG_CALLBACK = 1;
inline constexpr long DISPID_ORIGINAL_IMG_CALLBACK = 2;

// Version of the FPSItfLib type library.
inline constexpr unsigned short FPSITFLIB_MAJOR = 1;
inline constexpr unsigned short FPSITFLIB_MINOR = 0;

}  // namespace fp::sensor
