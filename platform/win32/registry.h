// Registry access with owned keys and results as LSTATUS (ERROR_SUCCESS on success).
#pragma once

#include "platform/win32/unique_resource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp::win32 {

LSTATUS CreateKey(HKEY parent, const std::wstring& path, UniqueRegKey& key,
                  REGSAM access = KEY_READ | KEY_WRITE);
LSTATUS OpenKey(HKEY parent, const std::wstring& path, UniqueRegKey& key, REGSAM access = KEY_READ);

LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value);
// REG_SZ with its terminating NUL counted, as the system's own entries are written.
LSTATUS SetString(HKEY key, const wchar_t* name, std::wstring_view value);
// REG_SZ whose byte length is exactly twice its character count: no terminating NUL.
LSTATUS SetStringUnterminated(HKEY key, const wchar_t* name, std::wstring_view value);

std::optional<DWORD> ReadDword(HKEY key, const wchar_t* name);
// A REG_SZ or REG_EXPAND_SZ value (unexpanded); does not rely on a stored terminator and drops
// one if present.
std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name);

// Deletes `path` below `parent` with all its subkeys; a missing key counts as deleted.
LSTATUS DeleteTree(HKEY parent, const std::wstring& path);

std::vector<std::wstring> SubkeyNames(HKEY key);

}  // namespace fp::win32
