// What the registration tests ask of the registry.
#pragma once

#include <string>

#include "platform/win32/registry.h"

namespace fp::testing {

// True when `path` below `parent` can be opened for reading.
inline bool KeyExists(HKEY parent, const std::wstring& path) {
  win32::UniqueRegKey key;
  return win32::OpenKey(parent, path, key) == ERROR_SUCCESS;
}

}  // namespace fp::testing
