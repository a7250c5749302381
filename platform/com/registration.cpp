#include "platform/com/registration.h"

#include "platform/com/com_ptr.h"
#include "platform/win32/registry.h"

#include <oleauto.h>

namespace fp::com {
namespace {

HRESULT FromStatus(LSTATUS status) {
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

// Sets the default value (and optionally one named value) of `path` below `root`.
LSTATUS WriteKey(HKEY root, const std::wstring& path, const wchar_t* defaultValue,
                 const wchar_t* name = nullptr, const wchar_t* value = nullptr) {
  win32::UniqueRegKey key;
  LSTATUS status = win32::CreateKey(root, path, key, KEY_WRITE);
  if (status != ERROR_SUCCESS) return status;
  if (defaultValue) status = win32::SetString(key.get(), nullptr, defaultValue);
  if (status == ERROR_SUCCESS && name) status = win32::SetString(key.get(), name, value);
  return status;
}

// Runs the writes in order and stops at the first failure.
template <typename... Writes>
HRESULT AllOf(Writes... writes) {
  LSTATUS status = ERROR_SUCCESS;
  ((status = status == ERROR_SUCCESS ? writes() : status), ...);
  return FromStatus(status);
}

// For per-user registration: the system's type library registration writes to
// HKEY_CLASSES_ROOT, which this redirects to the user's classes while it lives (process-wide).
class ClassesRootOverride {
 public:
  explicit ClassesRootOverride(RegistrationScope scope) noexcept
      : active_(scope == RegistrationScope::User &&
                ::RegOverridePredefKey(HKEY_CLASSES_ROOT, ClassesRoot(scope)) == ERROR_SUCCESS) {}
  ClassesRootOverride(const ClassesRootOverride&) = delete;
  ClassesRootOverride& operator=(const ClassesRootOverride&) = delete;
  ~ClassesRootOverride() {
    if (active_) ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  }

 private:
  bool active_;
};

}  // namespace

HKEY ClassesRoot(RegistrationScope scope) noexcept {
  // Each root is opened on its first use only, so that registering for the machine leaves the
  // user's hive untouched.
  const auto open = [](HKEY hive) {
    HKEY key = nullptr;
    ::RegCreateKeyExW(hive, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr);
    return key;
  };
  if (scope == RegistrationScope::Machine) {
    static HKEY const machine = open(HKEY_LOCAL_MACHINE);
    return machine;
  }
  static HKEY const user = open(HKEY_CURRENT_USER);
  return user;
}

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  ::StringFromGUID2(guid, text, 40);
  return text;
}

HRESULT RegisterServerClass(const ClassRegistration& entry, const std::wstring& serverPath,
                            RegistrationScope scope) {
  const HKEY root = ClassesRoot(scope);
  if (!root) return E_ACCESSDENIED;
  const std::wstring clsid = GuidText(*entry.clsid);
  const std::wstring classKey = L"CLSID\\" + clsid;
  const std::wstring progId = entry.progId;
  const std::wstring independent = entry.versionIndependentProgId;
  return AllOf([&] { return WriteKey(root, progId, entry.description); },
               [&] { return WriteKey(root, progId + L"\\CLSID", clsid.c_str()); },
               [&] { return WriteKey(root, independent, entry.description); },
               [&] { return WriteKey(root, independent + L"\\CLSID", clsid.c_str()); },
               [&] { return WriteKey(root, independent + L"\\CurVer", entry.progId); },
               [&] {
                 return entry.appId ? WriteKey(root, classKey, entry.description, L"AppID",
                                               GuidText(*entry.appId).c_str())
                                    : WriteKey(root, classKey, entry.description);
               },
               [&] { return WriteKey(root, classKey + L"\\ProgID", entry.progId); },
               [&] {
                 return WriteKey(root, classKey + L"\\VersionIndependentProgID",
                                 entry.versionIndependentProgId);
               },
               [&] {
                 return entry.programmable ? WriteKey(root, classKey + L"\\Programmable", nullptr)
                                           : ERROR_SUCCESS;
               },
               [&] {
                 return WriteKey(root, classKey + L"\\InprocServer32", serverPath.c_str(),
                                 L"ThreadingModel", entry.threadingModel);
               },
               [&] {
                 return entry.typeLibrary ? WriteKey(root, classKey + L"\\TypeLib",
                                                     GuidText(*entry.typeLibrary).c_str())
                                          : ERROR_SUCCESS;
               });
}

HRESULT UnregisterServerClass(const ClassRegistration& entry, RegistrationScope scope) {
  const HKEY root = ClassesRoot(scope);
  if (!root) return E_ACCESSDENIED;
  return AllOf([&] { return win32::DeleteTree(root, L"CLSID\\" + GuidText(*entry.clsid)); },
               [&] { return win32::DeleteTree(root, entry.progId); },
               [&] { return win32::DeleteTree(root, entry.versionIndependentProgId); });
}

HRESULT RegisterAppId(REFGUID appId, const wchar_t* name, const wchar_t* moduleFileName,
                      RegistrationScope scope) {
  const HKEY root = ClassesRoot(scope);
  if (!root) return E_ACCESSDENIED;
  const std::wstring id = GuidText(appId);
  return AllOf([&] { return WriteKey(root, L"AppID\\" + id, name); },
               [&] {
                 return WriteKey(root, std::wstring(L"AppID\\") + moduleFileName, nullptr, L"AppID",
                                 id.c_str());
               });
}

HRESULT UnregisterAppId(REFGUID appId, const wchar_t* moduleFileName, RegistrationScope scope) {
  const HKEY root = ClassesRoot(scope);
  if (!root) return E_ACCESSDENIED;
  return AllOf([&] { return win32::DeleteTree(root, L"AppID\\" + GuidText(appId)); },
               [&] { return win32::DeleteTree(root, std::wstring(L"AppID\\") + moduleFileName); });
}

HRESULT RegisterTypeLibrary(const std::wstring& path, RegistrationScope scope) {
  ComPtr<ITypeLib> library;
  HRESULT hr = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
  if (FAILED(hr)) return hr;
  std::wstring file = path;
  const ClassesRootOverride userRoot(scope);
  return ::RegisterTypeLib(library.get(), file.data(), nullptr);
}

HRESULT UnregisterTypeLibrary(const std::wstring& path, RegistrationScope scope) {
  ComPtr<ITypeLib> library;
  HRESULT hr = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
  if (FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  hr = library->GetLibAttr(&attributes);
  if (FAILED(hr)) return hr;
  const TLIBATTR copy = *attributes;
  library->ReleaseTLibAttr(attributes);
  const ClassesRootOverride userRoot(scope);
  hr =
      ::UnRegisterTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
  // Already gone counts as done.
  return hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

std::wstring RegisteredTypeLibraryPath(REFGUID libraryId, WORD major, WORD minor) {
  UniqueBstr path;
  if (FAILED(::QueryPathOfRegTypeLib(libraryId, major, minor, LOCALE_NEUTRAL, path.put()))) {
    return {};
  }
  return std::wstring(path.view());
}

}  // namespace fp::com
