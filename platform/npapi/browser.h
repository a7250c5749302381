// The browser's functions as the plug-in library sees them: one copy per process, taken when
// the browser initialises the library. Every call runs on the browser's plug-in thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/npapi/function_tables.h"

namespace fp::npapi {

// Checks and keeps the browser's table (NP_Initialize): refuses a null table or one shorter than
// the entries down to `construct` (NPERR_INVALID_FUNCTABLE_ERROR) and a table of another major
// version (NPERR_INCOMPATIBLE_VERSION_ERROR). Copies the entries from `geturl` to `setexception`.
NPError AdoptBrowserFunctions(const NPNetscapeFuncs* table) noexcept;
// Forgets the table (NP_Shutdown); later calls below do nothing and answer empty values.
void ForgetBrowserFunctions() noexcept;
// The size and version the browser announced; 0 before AdoptBrowserFunctions.
std::uint16_t BrowserTableSize() noexcept;
std::uint16_t BrowserTableVersion() noexcept;

// The browser's functions; each answers null, false or an error while no table is kept.
void* MemAlloc(std::uint32_t size) noexcept;
NPError GetValue(NPP instance, NPNVariable variable, void* value) noexcept;
NPIdentifier GetStringIdentifier(const char* name) noexcept;
NPObject* CreateObject(NPP instance, NPClass* objectClass) noexcept;
NPObject* RetainObject(NPObject* object) noexcept;
void ReleaseObject(NPObject* object) noexcept;
bool Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args,
            std::uint32_t argCount, NPVariant* result) noexcept;
bool GetProperty(NPP instance, NPObject* object, NPIdentifier property, NPVariant* result) noexcept;
bool SetProperty(NPP instance, NPObject* object, NPIdentifier property,
                 const NPVariant* value) noexcept;
void ReleaseVariantValue(NPVariant* variant) noexcept;

}  // namespace fp::npapi
