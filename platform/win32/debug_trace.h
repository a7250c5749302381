// Short trace texts for the debugger output; nothing is written anywhere else.
#pragma once

#include <windows.h>

namespace fp::win32 {

inline void Trace(const char* text) noexcept { ::OutputDebugStringA(text); }

}  // namespace fp::win32
