// The exports of Plindev.dll. No exception leaves them.
#include "platform/com/class_factory.h"
#include "platform/com/module_lock.h"
#include "platform/win32/structured_guard.h"
#include "sensor_driver/plindev_ctrl.h"
#include "sensor_driver/plindev_module.h"

#include <cwchar>

using fp::com::RegistrationScope;
using fp::plindev::CPlindevModule;

namespace {

const fp::com::CreatableClass kClasses[] = {
    {&CLSID_PlindevCtrl, &fp::com::CreateObject<fp::plindev::CPlindevCtrl>}};

}  // namespace

extern "C" {

STDAPI DllCanUnloadNow() { return fp::com::ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return fp::win32::GuardHresult(
      [&] { return fp::com::GetClassObject(kClasses, clsid, iid, out); });
}

STDAPI DllRegisterServer() {
  return fp::win32::GuardHresult(
      [] { return CPlindevModule::RegisterServer(RegistrationScope::Machine); });
}

STDAPI DllUnregisterServer() {
  return fp::win32::GuardHresult(
      [] { return CPlindevModule::UnregisterServer(RegistrationScope::Machine); });
}

// "user" (any case) as the command line registers for the current user only.
STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
  return fp::win32::GuardHresult([&] {
    const RegistrationScope scope = commandLine && ::_wcsicmp(commandLine, L"user") == 0
                                        ? RegistrationScope::User
                                        : RegistrationScope::Machine;
    if (!install) return CPlindevModule::UnregisterServer(scope);
    const HRESULT hr = CPlindevModule::RegisterServer(scope);
    if (FAILED(hr)) CPlindevModule::UnregisterServer(scope);
    return hr;
  });
}

}  // extern "C"
