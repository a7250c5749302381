// The fingerprint module maker's library, SynoAPIEx.dll, as the driver uses it: imported by name,
// standard calling convention, undecorated names (SynoAPIEx.def). Every call answers 0 on
// success; the driver relies on nothing else of it than is said here.
#pragma once

#include <windows.h>

extern "C" {

// Opens the first attached module into *handle (preset 0). *deviceType is written and not used.
int __stdcall PSAutoOpen(HANDLE* handle, int* deviceType, unsigned address, unsigned password,
                         int verify);
// Loads the module's stored record (`page`) into its buffer `bufferId`.
int __stdcall PSLoadChar(HANDLE handle, unsigned address, int bufferId, int page);
// Copies buffer `bufferId` out as a 512-byte record: model name from byte 20, serial text at
// bytes 30 to 65.
int __stdcall PSUpChar(HANDLE handle, unsigned address, int bufferId, unsigned char* record,
                       int* length);
// 0: a finger image is ready; -1: the device failed; anything else: no image yet.
int __stdcall PSGetImage(HANDLE handle, unsigned address);
// Copies the ready image out: 256 x 288 8-bit pixels, row by row.
int __stdcall PSUpImage(HANDLE handle, unsigned address, unsigned char* image, int* length);
int __stdcall PSCloseDeviceEx(HANDLE handle);
// The number of attached modules into *count (preset 0).
int __stdcall PSGetUSBDevNum(int* count);

}  // extern "C"
