// The module (DLL or program) that contains a given piece of code.
#pragma once

#include <windows.h>

#include <string>

namespace fp::win32 {

// The module holding `address` (a function or object of that module); no reference is added.
HMODULE ModuleOf(const void* address) noexcept;
// The full path of a loaded module.
std::wstring ModulePath(HMODULE module);

}  // namespace fp::win32
