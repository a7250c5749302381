// The module (DLL or program) that contains a given piece of code.
#pragma once

#include <windows.h>

#include <string>

namespace fp::win32 {

// The module holding `address` (a function or object of that module); no reference is added.
HMODULE ModuleOf(const void* address) noexcept;
// The full path of a loaded module.
std::wstring ModulePath(HMODULE module);

// Loads the library `name` from the folder of `module`, else from the system folder, and from
// nowhere else: not the program's folder, the current folder or PATH, where a download may have
// left a library of that name. Its own imports are found beside it or in the system folder.
// Null when neither holds it.
HMODULE LoadLibraryBeside(HMODULE module, const wchar_t* name);

}  // namespace fp::win32
