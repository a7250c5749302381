// Registration of a control class: its COM class with the keys that containers and design tools
// look for, its component categories, and its property page class.
#pragma once

#include "platform/com/registration.h"

#include <comcat.h>

#include <span>

namespace fp::ole {

struct ComponentCategory {
  const CATID* id;
  const wchar_t* description;  // English; cut to the category manager's 127 characters
};

struct ControlRegistration {
  com::ClassRegistration control;     // threading model, both ProgIDs, type library
  const wchar_t* typeLibraryVersion;  // "1.0"
  int toolboxBitmap;                  // bitmap resource of the server; 0 for none
  DWORD miscStatus;                   // OLEMISC_* for the content aspect
  std::span<const ComponentCategory> categories;
  const com::ClassRegistration* propertyPage;  // null when the control has none
};

// The categories every control that a page may script and initialise from its <param> values
// declares.
extern const ComponentCategory kSafeForInitializing;
extern const ComponentCategory kSafeForScripting;

// Writes the control's class (InprocServer32 = `serverPath`, Control, ToolboxBitmap32,
// MiscStatus, Version, TypeLib), both ProgIDs, its property page class, and its categories
// through the component category manager, in that order; stops at the first failure.
HRESULT RegisterControl(const ControlRegistration& registration, const std::wstring& serverPath,
                        com::RegistrationScope scope);
// Removes what RegisterControl wrote except the categories themselves, which other classes may
// implement too. Missing entries count as removed.
HRESULT UnregisterControl(const ControlRegistration& registration, com::RegistrationScope scope);

// The class keys alone (the control's and its property page's), without the categories.
HRESULT RegisterControlClasses(const ControlRegistration& registration,
                               const std::wstring& serverPath, com::RegistrationScope scope);
HRESULT UnregisterControlClasses(const ControlRegistration& registration,
                                 com::RegistrationScope scope);

// The category manager's part alone: creates the categories and lists the class under them, or
// removes the class from them.
HRESULT RegisterImplementedCategories(REFCLSID clsid,
                                      std::span<const ComponentCategory> categories);
HRESULT UnregisterImplementedCategories(REFCLSID clsid,
                                        std::span<const ComponentCategory> categories);

}  // namespace fp::ole
