#include "platform/win32/registry.h"

namespace fp::win32 {

LSTATUS CreateKey(HKEY parent, const std::wstring& path, UniqueRegKey& key, REGSAM access) {
  return ::RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                           nullptr, key.put(), nullptr);
}

LSTATUS OpenKey(HKEY parent, const std::wstring& path, UniqueRegKey& key, REGSAM access) {
  return ::RegOpenKeyExW(parent, path.c_str(), 0, access, key.put());
}

LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value) {
  return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof(value));
}

LSTATUS SetString(HKEY key, const wchar_t* name, std::wstring_view value) {
  const std::wstring copy(value);
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy.c_str()),
                          static_cast<DWORD>((copy.size() + 1) * sizeof(wchar_t)));
}

LSTATUS SetStringUnterminated(HKEY key, const wchar_t* name, std::wstring_view value) {
  // RegSetValueEx counts in a terminator that the caller left out when a NUL follows the data;
  // a non-NUL guard character behind the text keeps the stored length exact.
  std::wstring copy(value);
  copy.push_back(L'\x1');
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy.c_str()),
                          static_cast<DWORD>(value.size() * sizeof(wchar_t)));
}

std::optional<DWORD> ReadDword(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  // Room for an odd byte count and for a terminator the stored value may lack.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(got / sizeof(wchar_t));
  if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  return text;
}

LSTATUS DeleteTree(HKEY parent, const std::wstring& path) {
  const LSTATUS status = ::RegDeleteTreeW(parent, path.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    // RegDeleteTree empties the key; the key itself goes with RegDeleteKey.
    const LSTATUS removed = ::RegDeleteKeyW(parent, path.c_str());
    return removed == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : removed;
  }
  return status;
}

std::vector<std::wstring> SubkeyNames(HKEY key) {
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = static_cast<DWORD>(std::size(name));
    if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace fp::win32
