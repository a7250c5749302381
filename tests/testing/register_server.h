// Registering a product library of the build in this process, as its installer would.
#pragma once

#include <windows.h>

namespace fp::testing {

// Loads `name` from the test program's folder and calls its DllRegisterServer; E_FAIL when the
// library or the export is missing.
HRESULT RegisterBuiltServer(const wchar_t* name);

}  // namespace fp::testing
