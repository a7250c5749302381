#include "platform/ole/control_registration.h"

#include "platform/com/com_ptr.h"
#include "platform/win32/registry.h"

#include <comcat.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace fp::ole {
namespace {

// The public identifiers of the two safety categories.
constexpr CATID kCatidSafeForScripting = {
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
constexpr CATID kCatidSafeForInitializing = {
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

// US English, the locale category descriptions are registered in.
constexpr LCID kDescriptionLocale = 0x0409;

HRESULT FromStatus(LSTATUS status) {
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

LSTATUS WriteDefault(HKEY root, const std::wstring& path, const std::wstring& value) {
  win32::UniqueRegKey key;
  const LSTATUS status = win32::CreateKey(root, path, key, KEY_WRITE);
  if (status != ERROR_SUCCESS) return status;
  return win32::SetString(key.get(), nullptr, value);
}

HRESULT WriteControlKeys(const ControlRegistration& registration, const std::wstring& serverPath,
                         HKEY root) {
  const std::wstring classKey = L"CLSID\\" + com::GuidText(*registration.control.clsid);
  std::vector<std::pair<std::wstring, std::wstring>> entries = {
      {classKey + L"\\Control", L""},
      {classKey + L"\\MiscStatus", L"0"},
      {classKey + L"\\MiscStatus\\1", std::to_wstring(registration.miscStatus)},
  };
  if (registration.toolboxBitmap != 0) {
    entries.emplace_back(classKey + L"\\ToolboxBitmap32",
                         serverPath + L", " + std::to_wstring(registration.toolboxBitmap));
  }
  if (registration.typeLibraryVersion) {
    entries.emplace_back(classKey + L"\\Version", registration.typeLibraryVersion);
  }
  for (const auto& [path, value] : entries) {
    const LSTATUS status = WriteDefault(root, path, value);
    if (status != ERROR_SUCCESS) return FromStatus(status);
  }
  return S_OK;
}

com::ComPtr<ICatRegister> CategoryManager(HRESULT& hr) {
  com::ComPtr<ICatRegister> manager;
  hr = ::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                          IID_ICatRegister, manager.put_void());
  return manager;
}

std::vector<CATID> Identifiers(std::span<const ComponentCategory> categories) {
  std::vector<CATID> ids;
  for (const ComponentCategory& category : categories) ids.push_back(*category.id);
  return ids;
}

}  // namespace

const ComponentCategory kSafeForInitializing{
    &kCatidSafeForInitializing, L"Controls safely initializable from persistent data!"};
const ComponentCategory kSafeForScripting{&kCatidSafeForScripting, L"Controls safely scriptable!"};

HRESULT RegisterImplementedCategories(REFCLSID clsid,
                                      std::span<const ComponentCategory> categories) {
  if (categories.empty()) return S_OK;
  HRESULT hr = S_OK;
  const com::ComPtr<ICatRegister> manager = CategoryManager(hr);
  if (FAILED(hr)) return hr;
  std::vector<CATEGORYINFO> infos(categories.size());
  for (std::size_t i = 0; i < categories.size(); ++i) {
    infos[i].catid = *categories[i].id;
    infos[i].lcid = kDescriptionLocale;
    const std::size_t room = std::size(infos[i].szDescription) - 1;
    std::wcsncpy(infos[i].szDescription, categories[i].description, room);
    infos[i].szDescription[room] = L'\0';
  }
  hr = manager->RegisterCategories(static_cast<ULONG>(infos.size()), infos.data());
  if (FAILED(hr)) return hr;
  std::vector<CATID> ids = Identifiers(categories);
  return manager->RegisterClassImplCategories(clsid, static_cast<ULONG>(ids.size()), ids.data());
}

HRESULT UnregisterImplementedCategories(REFCLSID clsid,
                                        std::span<const ComponentCategory> categories) {
  if (categories.empty()) return S_OK;
  HRESULT hr = S_OK;
  const com::ComPtr<ICatRegister> manager = CategoryManager(hr);
  if (FAILED(hr)) return hr;
  std::vector<CATID> ids = Identifiers(categories);
  return manager->UnRegisterClassImplCategories(clsid, static_cast<ULONG>(ids.size()), ids.data());
}

HRESULT RegisterControlClasses(const ControlRegistration& registration,
                               const std::wstring& serverPath, com::RegistrationScope scope) {
  HRESULT hr = com::RegisterServerClass(registration.control, serverPath, scope);
  if (SUCCEEDED(hr)) hr = WriteControlKeys(registration, serverPath, com::ClassesRoot(scope));
  if (SUCCEEDED(hr) && registration.propertyPage) {
    hr = com::RegisterServerClass(*registration.propertyPage, serverPath, scope);
  }
  return hr;
}

HRESULT UnregisterControlClasses(const ControlRegistration& registration,
                                 com::RegistrationScope scope) {
  HRESULT hr = com::UnregisterServerClass(registration.control, scope);
  if (SUCCEEDED(hr) && registration.propertyPage) {
    hr = com::UnregisterServerClass(*registration.propertyPage, scope);
  }
  return hr;
}

HRESULT RegisterControl(const ControlRegistration& registration, const std::wstring& serverPath,
                        com::RegistrationScope scope) {
  const HRESULT hr = RegisterControlClasses(registration, serverPath, scope);
  if (FAILED(hr)) return hr;
  return RegisterImplementedCategories(*registration.control.clsid, registration.categories);
}

HRESULT UnregisterControl(const ControlRegistration& registration, com::RegistrationScope scope) {
  const HRESULT categories =
      UnregisterImplementedCategories(*registration.control.clsid, registration.categories);
  const HRESULT hr = UnregisterControlClasses(registration, scope);
  return FAILED(hr) ? hr : categories;
}

}  // namespace fp::ole
