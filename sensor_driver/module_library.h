// The calls into SynoAPIEx.dll. Each runs under a structured-exception guard: a fault inside the
// library is thrown on as win32::StructuredException, after the library's frames were dropped.
#pragma once

#include "sensor_driver/driver_codes.h"

#include <windows.h>

#include <cstdint>
#include <span>

namespace fp::plindev::module {

// PSAutoOpen into `handle` (preset 0 by the caller).
int AutoOpen(HANDLE& handle);
// PSLoadChar then PSUpChar: the module's record into `record`; the answer of PSUpChar.
int ReadRecord(HANDLE handle, std::span<std::uint8_t, kRecordBytes> record);
int GetImage(HANDLE handle);
int ReadImage(HANDLE handle, std::span<std::uint8_t> image);
int Close(HANDLE handle);
int DeviceCount();

}  // namespace fp::plindev::module
