// The control's part of the library's COM server: the class objects of the control and its
// property page, and their registration. The library's exports DllCanUnloadNow,
// DllGetClassObject, DllRegisterServer and DllUnregisterServer (ordinals 12 to 15) answer with
// these.
#pragma once

#include <windows.h>

namespace fp::activex {

HRESULT CanUnloadNow() noexcept;
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept;
HRESULT RegisterServer() noexcept;
HRESULT UnregisterServer() noexcept;

}  // namespace fp::activex
