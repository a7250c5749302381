// Conversions between UTF-16 and narrow texts of a given code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fp::win32 {

// Invalid input is replaced the way the system's converter replaces it; never throws for it.
std::wstring ToWide(std::string_view text, UINT codePage = CP_UTF8);
std::string ToNarrow(std::wstring_view text, UINT codePage = CP_UTF8);

// The calling thread's ANSI code page (what the script-facing layers convert with).
UINT ThreadAnsiCodePage();

}  // namespace fp::win32
