// ZarvoFPAPI.dll: the class object, registration and the sensor-information export.
#include "api_server/cipher_keyring.h"
#include "api_server/fpapi_ctrl.h"
#include "api_server/result_codes.h"
#include "api_server/sensor_scan.h"
#include "platform/com/class_factory.h"
#include "platform/com/module_lock.h"
#include "platform/com/registration.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/debug_trace.h"
#include "platform/win32/module.h"
#include "platform/win32/structured_guard.h"
#include "platform/win32/text_conversion.h"

#include "api_server/zarvofpapi.h"

namespace fp::api {
namespace {

// {BAB476A2-E69B-4A14-BB52-A7C6D0F8A614}
constexpr GUID kAppId = {
    0xBAB476A2, 0xE69B, 0x4A14, {0xBB, 0x52, 0xA7, 0xC6, 0xD0, 0xF8, 0xA6, 0x14}};
constexpr wchar_t kModuleFileName[] = L"ZarvoFPAPI.DLL";

const com::ClassRegistration kClass = {&CLSID_FPAPICtrl,
                                       L"FPAPICtrl Class",
                                       L"ZarvoFPAPI.FPAPICtrl.1",
                                       L"ZarvoFPAPI.FPAPICtrl",
                                       L"Apartment",
                                       &LIBID_ZarvoFPAPILib,
                                       &kAppId,
                                       true};

// The server's objects may be aggregated.
const com::CreatableClass kClasses[] = {{&CLSID_FPAPICtrl, &CFPAPICtrl::Create}};

HMODULE ThisModule() { return win32::ModuleOf(&kClass); }

// Tells the registering program why the registration failed.
HRESULT Refuse(const std::wstring& message) {
  win32::Trace(win32::ToNarrow(message, CP_ACP).c_str());
  com::ComPtr<ICreateErrorInfo> created;
  if (SUCCEEDED(CreateErrorInfo(created.put()))) {
    created->SetSource(const_cast<LPOLESTR>(L"ZarvoFPAPI"));
    created->SetDescription(const_cast<LPOLESTR>(message.c_str()));
    com::ComPtr<IErrorInfo> info;
    if (SUCCEEDED(created->QueryInterface(IID_IErrorInfo, info.put_void())))
      SetErrorInfo(0, info.get());
  }
  return E_INVALIDARG;
}

HRESULT Register() {
  // The variables are read first: variables at fault change nothing.
  InstallationVariables variables = ReadInstallationVariables();
  if (variables.error) return Refuse(L"ZarvoFPAPI registration: " + *variables.error);
  const std::wstring path = win32::ModulePath(ThisModule());
  HRESULT result = com::RegisterServerClass(kClass, path, com::RegistrationScope::Machine);
  if (SUCCEEDED(result))
    result =
        com::RegisterAppId(kAppId, L"ZarvoFPAPI", kModuleFileName, com::RegistrationScope::Machine);
  if (SUCCEEDED(result)) result = com::RegisterTypeLibrary(path, com::RegistrationScope::Machine);
  // The key and IV texts outlive every registration: stored records need them.
  if (SUCCEEDED(result)) result = ProvisionInstallationTexts(std::move(variables));
  return result;
}

HRESULT Unregister() {
  const std::wstring path = win32::ModulePath(ThisModule());
  com::UnregisterTypeLibrary(path, com::RegistrationScope::Machine);
  com::UnregisterAppId(kAppId, kModuleFileName, com::RegistrationScope::Machine);
  return com::UnregisterServerClass(kClass, com::RegistrationScope::Machine);
}

}  // namespace
}  // namespace fp::api

using namespace fp;

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return win32::GuardHresult([&] { return com::GetClassObject(api::kClasses, clsid, iid, out); });
}

extern "C" HRESULT __stdcall DllCanUnloadNow() { return com::ModuleInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT __stdcall DllRegisterServer() {
  return win32::GuardHresult([] { return api::Register(); });
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  return win32::GuardHresult([] { return api::Unregister(); });
}

extern "C" HRESULT __stdcall DllInstall(BOOL install, LPCWSTR) {
  return install ? DllRegisterServer() : DllUnregisterServer();
}

extern "C" int __stdcall EnumSensorInfoWithCLSID(SensorInfo* info, const wchar_t* clsidText) {
  if (!info) return 0;
  return win32::GuardCode(int(api::kErrRegistrationMissing), [&] {
    return int(
        api::ReadSensorInfo(clsidText ? std::wstring_view(clsidText) : std::wstring_view(), *info));
  });
}
