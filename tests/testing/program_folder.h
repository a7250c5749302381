// Where a Windows test finds what the build put beside it.
#pragma once

#include <string>

namespace fp::testing {

// The folder of the running test program, without a trailing separator: the build puts every
// product library, simulator and helper program there.
std::wstring ProgramFolder();

}  // namespace fp::testing
