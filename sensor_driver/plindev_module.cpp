#include "sensor_driver/plindev_module.h"

#include "common/text.h"
#include "platform/win32/module.h"
#include "sensor_driver/driver_codes.h"
#include "sensor_driver/plindev.h"
#include "sensor_interface/fpsitflib.h"
#include "sensor_interface/sensor_codes.h"
#include "sensor_interface/sensor_registry.h"

#include <string>

namespace fp::plindev {
namespace {

// {94EBB0FD-B6C9-4F6F-A208-DF31F06B2C3D}
constexpr GUID kAppId = {
    0x94ebb0fd, 0xb6c9, 0x4f6f, {0xa2, 0x08, 0xdf, 0x31, 0xf0, 0x6b, 0x2c, 0x3d}};
constexpr wchar_t kModuleFileName[] = L"Plindev.DLL";

const com::ClassRegistration kPlindevClass = {&CLSID_PlindevCtrl,
                                              L"PlindevCtrl Class",
                                              L"Plindev.PlindevCtrl.1",
                                              L"Plindev.PlindevCtrl",
                                              L"Apartment",
                                              &LIBID_PlindevLib,
                                              &kAppId,
                                              true};

sensor::SensorRegistration SensorEntry() {
  return {CLSID_PlindevCtrl,
          static_cast<DWORD>(kImageWidth),
          static_cast<DWORD>(kImageHeight),
          static_cast<DWORD>(kDevicePid),
          static_cast<DWORD>(kDeviceVid),
          kImageProcessing,
          kDriverVersion,
          kBootPriority,
          static_cast<DWORD>(kDeviceCode),
          kProductName,
          kDeviceInterfaceClass,
          std::nullopt,
          std::nullopt};
}

std::wstring ModulePath() {
  return win32::ModulePath(win32::ModuleOf(reinterpret_cast<const void*>(&SensorEntry)));
}

// FPSItfLib is resource 2 of this library.
std::wstring SensorTypeLibraryPath() { return ModulePath() + L"\\2"; }

bool SamePath(const std::wstring& a, const std::wstring& b) { return LowerCase(a) == LowerCase(b); }

}  // namespace

HRESULT CPlindevModule::RegisterServer(com::RegistrationScope scope) {
  const sensor::SensorRegistration entry = SensorEntry();
  const LSTATUS sensorStatus = sensor::WriteSensorRegistration(entry);
  if (sensorStatus != ERROR_SUCCESS && !sensor::SensorRegistrationMatches(entry)) {
    return HRESULT_FROM_WIN32(sensorStatus);
  }
  const std::wstring path = ModulePath();
  HRESULT hr = com::RegisterAppId(kAppId, L"Plindev", kModuleFileName, scope);
  if (SUCCEEDED(hr)) hr = com::RegisterServerClass(kPlindevClass, path, scope);
  if (SUCCEEDED(hr)) hr = com::RegisterTypeLibrary(path, scope);
  // Registered last, so that the interfaces it shares with PlindevLib name FPSItfLib.
  if (SUCCEEDED(hr)) hr = com::RegisterTypeLibrary(SensorTypeLibraryPath(), scope);
  return hr;
}

HRESULT CPlindevModule::UnregisterServer(com::RegistrationScope scope) {
  sensor::DeleteSensorRegistration(CLSID_PlindevCtrl, static_cast<DWORD>(kDeviceCode));
  HRESULT hr = com::UnregisterServerClass(kPlindevClass, scope);
  const HRESULT appId = com::UnregisterAppId(kAppId, kModuleFileName, scope);
  const HRESULT library = com::UnregisterTypeLibrary(ModulePath(), scope);
  HRESULT sensorLibrary = S_OK;
  // Another driver may have registered FPSItfLib from its own file: that one stays.
  if (SamePath(com::RegisteredTypeLibraryPath(LIBID_FPSItfLib, sensor::FPSITFLIB_MAJOR,
                                              sensor::FPSITFLIB_MINOR),
               SensorTypeLibraryPath())) {
    sensorLibrary = com::UnregisterTypeLibrary(SensorTypeLibraryPath(), scope);
  }
  for (const HRESULT step : {appId, library, sensorLibrary}) {
    if (SUCCEEDED(hr)) hr = step;
  }
  return hr;
}

}  // namespace fp::plindev
