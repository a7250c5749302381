// Small text helpers shared by the libraries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fp {

// Upper-cases a to z in place; every other character stays (the "C" locale's mapping).
void MakeUpperString(std::string& text);
void MakeUpperString(std::wstring& text);

// A lower-case copy through the locale's towlower, as paths and device names are compared.
std::wstring LowerCase(std::wstring_view text);

// Removes leading or trailing white space (the "C" locale's isspace) in place.
void TrimLeftSpace(std::string& text);
void TrimRightSpace(std::string& text);

// Splits at every occurrence of `separator`, searched from the left without overlap:
// n occurrences give n + 1 pieces, the piece after the last one counting, empty or not.
// An empty text gives no piece.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);
std::vector<std::wstring> SplitString(std::wstring_view text, std::wstring_view separator);

// True when every character is "0" to "9", so also for an empty text.
bool IsAllDigits(std::string_view text);
bool IsAllDigits(std::wstring_view text);

}  // namespace fp
