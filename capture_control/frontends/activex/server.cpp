#include "capture_control/frontends/activex/server.h"

#include "capture_control/frontends/activex/activex_ids.h"
#include "capture_control/frontends/activex/vqfpapictrl_ctrl.h"
#include "platform/com/class_factory.h"
#include "platform/com/module_lock.h"
#include "platform/ole/control_registration.h"
#include "platform/ole/property_page.h"
#include "platform/win32/module.h"
#include "platform/win32/structured_guard.h"

#include "capture_control/frontends/activex/vqfpapictrl.h"

#include <olectl.h>

namespace fp::activex {
namespace {

constexpr GUID kAppId = {
    0xc22a606c, 0x2fb2, 0x4019, {0x86, 0xe9, 0x67, 0x39, 0x63, 0x48, 0xc1, 0x83}};
constexpr DWORD kMiscStatus = 0x20191;

const wchar_t* const kModeChoices[] = {L"verify", L"Register"};
const wchar_t* const kImgTypeChoices[] = {L"1", L"0"};
const ole::PageField kPageFields[] = {
    {IDC_PAGE_CTRLTYPE, L"CtrlType", ole::FieldKind::Text, 0, 0, kModeChoices},
    {IDC_PAGE_FINGERINFO, L"FingerInfo", ole::FieldKind::Text},
    {IDC_PAGE_TOKEN, L"Token", ole::FieldKind::Text},
    {IDC_PAGE_IMGTYPE, L"ImgType", ole::FieldKind::Integer, -32768, 32767, kImgTypeChoices},
    {IDC_PAGE_FEATURENUM, L"FeatureNumThreshold", ole::FieldKind::Integer, 0, 500},
    {IDC_PAGE_AUTOOPEN, L"AutoOpen", ole::FieldKind::Check},
    {IDC_PAGE_ONSHOWERROR, L"OnShowError", ole::FieldKind::Check},
};
const ole::PageClass kPageClass = {IDD_PROPPAGE, IDS_PAGE_CAPTION, kPageFields};

class CVQFPAPICtrlPropPage final : public ole::PropertyPage {
 public:
  CVQFPAPICtrlPropPage() : PropertyPage(kPageClass) {}
};

const com::CreatableClass kClasses[] = {
    {&CLSID_VQFPAPICtrl, &com::CreateObject<CVQFPAPICtrlCtrl>},
    {&kPropertyPageClsid, &com::CreateObject<CVQFPAPICtrlPropPage>},
};

const com::ClassRegistration kPageRegistration = {&kPropertyPageClsid,
                                                  L"VQFPAPICtrl Property Page",
                                                  L"VQFPAPICTRL.VQFPAPICtrlPropPage.1",
                                                  L"VQFPAPICTRL.VQFPAPICtrlPropPage",
                                                  L"Apartment",
                                                  nullptr,
                                                  nullptr,
                                                  false};
const ole::ComponentCategory kCategories[] = {ole::kSafeForInitializing, ole::kSafeForScripting};
const ole::ControlRegistration kRegistration = {
    {&CLSID_VQFPAPICtrl, L"VQFPAPICtrl Control", L"VQFPAPICTRL.VQFPAPICtrlCtrl.1",
     L"VQFPAPICTRL.VQFPAPICtrlCtrl", L"Apartment", &LIBID_VQFPAPICtrlLib, nullptr, true},
    L"1.0",
    IDB_TOOLBOX,
    kMiscStatus,
    kCategories,
    &kPageRegistration,
};

HMODULE ThisModule() { return win32::ModuleOf(&kClasses); }

}  // namespace

HRESULT CanUnloadNow() noexcept { return com::ModuleInUse() ? S_FALSE : S_OK; }

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
  return com::GetClassObject(kClasses, clsid, iid, out);
}

HRESULT RegisterServer() noexcept {
  return win32::GuardHresult([] {
    const std::wstring path = win32::ModulePath(ThisModule());
    HRESULT hr = com::RegisterAppId(kAppId, L"VQFPAPICtrl", L"VQFPAPICtrl.DLL",
                                    com::RegistrationScope::Machine);
    if (FAILED(hr)) return hr;
    if (FAILED(com::RegisterTypeLibrary(path, com::RegistrationScope::Machine))) {
      return SELFREG_E_TYPELIB;
    }
    if (FAILED(ole::RegisterControlClasses(kRegistration, path, com::RegistrationScope::Machine))) {
      return SELFREG_E_CLASS;
    }
    // A failure of the category manager is its own answer; the entries above stay.
    return ole::RegisterImplementedCategories(CLSID_VQFPAPICtrl, kCategories);
  });
}

// The categories, then the type library, then the classes; a failure of either of the last two
// ends it with its own code.
HRESULT UnregisterServer() noexcept {
  return win32::GuardHresult([] {
    const std::wstring path = win32::ModulePath(ThisModule());
    com::UnregisterAppId(kAppId, L"VQFPAPICtrl.DLL", com::RegistrationScope::Machine);
    const HRESULT categories = ole::UnregisterImplementedCategories(CLSID_VQFPAPICtrl, kCategories);
    if (FAILED(com::UnregisterTypeLibrary(path, com::RegistrationScope::Machine))) {
      return SELFREG_E_TYPELIB;
    }
    if (FAILED(ole::UnregisterControlClasses(kRegistration, com::RegistrationScope::Machine))) {
      return SELFREG_E_CLASS;
    }
    return categories;
  });
}

}  // namespace fp::activex
