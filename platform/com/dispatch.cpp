#include "platform/com/dispatch.h"

#include "platform/win32/module.h"

#include <string>

namespace fp::com {
namespace {

HRESULT LoadEmbeddedTypeLibrary(HMODULE module, int resource, ITypeLib** library) {
  std::wstring path = win32::ModulePath(module);
  if (path.empty()) return HRESULT_FROM_WIN32(::GetLastError());
  if (resource != 1) path += L"\\" + std::to_wstring(resource);
  return ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

}  // namespace

HRESULT LoadEmbeddedTypeInfo(HMODULE module, int resource, REFGUID guid, ITypeInfo** info) {
  ComPtr<ITypeLib> library;
  const HRESULT loaded = LoadEmbeddedTypeLibrary(module, resource, library.put());
  if (FAILED(loaded)) return loaded;
  return library->GetTypeInfoOfGuid(guid, info);
}

}  // namespace fp::com
