#include "capture_control/core/formats/page_paths.h"

#include <algorithm>
#include <array>

namespace fp {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

bool EqualsIgnoringAsciiCase(std::wstring_view text, std::wstring_view upper) {
  return text.size() == upper.size() &&
         std::equal(text.begin(), text.end(), upper.begin(),
                    [](wchar_t a, wchar_t b) { return AsciiUpper(a) == b; });
}

// The names Windows gives its devices in every folder; COM and LPT take a digit (or one of the
// superscript digits 1 to 3) after them.
bool IsDeviceName(std::wstring_view name) {
  constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN",    L"AUX",
                                                       L"NUL", L"CONIN$", L"CONOUT$"};
  if (std::any_of(kPlain.begin(), kPlain.end(),
                  [&](std::wstring_view device) { return EqualsIgnoringAsciiCase(name, device); }))
    return true;
  if (name.size() != 4) return false;
  const std::wstring_view stem = name.substr(0, 3);
  const wchar_t digit = name[3];
  const bool numbered = (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' ||
                        digit == L'\u00B2' || digit == L'\u00B3';
  return numbered &&
         (EqualsIgnoringAsciiCase(stem, L"COM") || EqualsIgnoringAsciiCase(stem, L"LPT"));
}

}  // namespace

bool IsLocalAbsoluteFolder(std::wstring_view folder) {
  return folder.size() >= 3 && IsAsciiLetter(folder[0]) && folder[1] == L':' &&
         IsSeparator(folder[2]);
}

bool EndsWithSeparator(std::wstring_view path) { return !path.empty() && IsSeparator(path.back()); }

bool NamesRemoteOrDevice(std::wstring_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  if (path.starts_with(L"\\??\\")) return true;
  // The last part, after its folders or a drive; Windows reads "nul.wav", "nul " and "COM1:" as
  // devices.
  const std::size_t start = path.find_last_of(L"\\/");
  std::wstring_view name = path.substr(start == std::wstring_view::npos ? 0 : start + 1);
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == L':') name.remove_prefix(2);
  name = name.substr(0, name.find_first_of(L".:"));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  return IsDeviceName(name);
}

}  // namespace fp
