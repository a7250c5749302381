// Registration of classes, AppIDs and type libraries, for the whole machine or one user.
#pragma once

#include <windows.h>

#include <string>

namespace fp::com {

// Machine: HKEY_LOCAL_MACHINE\Software\Classes. User: HKEY_CURRENT_USER\Software\Classes.
enum class RegistrationScope { Machine, User };

HKEY ClassesRoot(RegistrationScope scope) noexcept;
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::wstring GuidText(REFGUID guid);

struct ClassRegistration {
  const CLSID* clsid;
  const wchar_t* description;
  const wchar_t* progId;                    // versioned, "Library.Class.1"
  const wchar_t* versionIndependentProgId;  // "Library.Class"
  const wchar_t* threadingModel;            // "Apartment", "Both", ...
  const GUID* typeLibrary;                  // null: no TypeLib entry
  const GUID* appId;                        // null: no AppID entry
  bool programmable;
};

// Writes the class key with InprocServer32 = `serverPath`, and both ProgIDs.
HRESULT RegisterServerClass(const ClassRegistration& entry, const std::wstring& serverPath,
                            RegistrationScope scope);
// Deletes what RegisterServerClass wrote; missing keys are fine.
HRESULT UnregisterServerClass(const ClassRegistration& entry, RegistrationScope scope);

// AppID\{appId} with its name, and AppID\<moduleFileName> naming it.
HRESULT RegisterAppId(REFGUID appId, const wchar_t* name, const wchar_t* moduleFileName,
                      RegistrationScope scope);
HRESULT UnregisterAppId(REFGUID appId, const wchar_t* moduleFileName, RegistrationScope scope);

// Registers the type library at `path` ("file" or "file\\resource number").
HRESULT RegisterTypeLibrary(const std::wstring& path, RegistrationScope scope);
HRESULT UnregisterTypeLibrary(const std::wstring& path, RegistrationScope scope);
// The file that the registration of a type library (`libraryId`, version, neutral locale,
// win32) names; empty when it is not registered.
std::wstring RegisteredTypeLibraryPath(REFGUID libraryId, WORD major, WORD minor);

}  // namespace fp::com
