#include "platform/win32/module.h"

namespace fp::win32 {

HMODULE ModuleOf(const void* address) noexcept {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCWSTR>(address), &module);
  return module;
}

std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

HMODULE LoadLibraryBeside(HMODULE module, const wchar_t* name) {
  std::wstring path = ModulePath(module);
  const std::size_t folderEnd = path.find_last_of(L"\\/");
  if (folderEnd != std::wstring::npos) {
    path.replace(folderEnd + 1, std::wstring::npos, name);
    if (HMODULE beside = ::LoadLibraryExW(
            path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32))
      return beside;
  }
  return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace fp::win32
