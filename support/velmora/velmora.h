// velmora.dll: the registered sensor drivers and which of them are plugged in.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef VELMORA_BUILDING
#define VELMORA_API
#else
#define VELMORA_API __declspec(dllimport)
#endif

// One registered driver, 308 bytes, little-endian, no gaps.
typedef struct SensorInfo {
  GUID clsid;
  WCHAR clsidText[128];  // up to 127 characters and a terminator, the rest zero
  DWORD imgWidth;
  DWORD imgHeight;
  DWORD devicePid;
  DWORD deviceVid;
  DWORD imageProcessing;
  DWORD bootPriority;
  DWORD version;
  DWORD deviceCode;  // readers that need a device code take its low 16 bits
  DWORD present;     // nonzero for a plugged-in device (set by EnumExistedDeviceComs)
} SensorInfo;

#define VELMORA_ERR_NOT_FOUND (-1)  // no registration for the device code
#define VELMORA_ERR_ROOM (-2)       // the text does not fit the buffer

// With a null `records`: the number of registered drivers. With records: fills one per
// registered driver in registry order, no more than the number the last null call on the same
// thread returned (none before such a call), and returns the number filled.
VELMORA_API int __stdcall EnumSensorCOMs(SensorInfo* records);

// Sets the present flag of each of `count` records whose device is plugged in (its
// registration's device interface class, vendor and product id) and returns how many are.
// `*lastCount`, when given, receives the number of matching interfaces of the last record.
VELMORA_API int __stdcall EnumExistedDeviceComs(SensorInfo* records, int count, int* lastCount);

// The class identifier text, or the product name, of the driver registered for a device code,
// zero-terminated into `text` of `size` bytes. 0 on success.
VELMORA_API int __stdcall GetDeviceClsidWithCode(short deviceCode, WCHAR* text, int size);
VELMORA_API int __stdcall GetDeviceNameWithCode(short deviceCode, WCHAR* text, int size);

#ifdef __cplusplus
}
#endif
