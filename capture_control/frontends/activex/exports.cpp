// The library's COM exports (ordinals 12 to 15 of its export table), served by the control.
#include "capture_control/frontends/activex/server.h"

extern "C" {

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return fp::activex::CanUnloadNow(); }

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return fp::activex::GetClassObject(clsid, iid, out);
}

HRESULT STDAPICALLTYPE DllRegisterServer() { return fp::activex::RegisterServer(); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return fp::activex::UnregisterServer(); }

}  // extern "C"
