#include "tests/testing/register_server.h"

#include <string>

#include "platform/win32/module.h"
#include "platform/win32/unique_resource.h"

namespace fp::testing {

HRESULT RegisterBuiltServer(const wchar_t* name) {
  const std::wstring folder = win32::ModuleFolder(nullptr);
  const win32::UniqueLibrary library(::LoadLibraryW((folder + L"\\" + name).c_str()));
  if (!library) return E_FAIL;
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(::GetProcAddress(library.get(), "DllRegisterServer")));
  return entry ? entry() : E_FAIL;
}

}  // namespace fp::testing
