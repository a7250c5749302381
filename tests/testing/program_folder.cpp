#include "tests/testing/program_folder.h"

#include "platform/win32/module.h"

namespace fp::testing {

std::wstring ProgramFolder() {
  const std::wstring path = win32::ModulePath(nullptr);
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace fp::testing
