#include "common/text.h"

#include <cwctype>

namespace fp {
namespace {

template <typename Char>
void UpperInPlace(std::basic_string<Char>& text) {
  for (Char& c : text) {
    if (c >= Char('a') && c <= Char('z')) c = static_cast<Char>(c - Char('a') + Char('A'));
  }
}

template <typename Char>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> text,
                                           std::basic_string_view<Char> separator) {
  std::vector<std::basic_string<Char>> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != text.npos; at = text.find(separator, start)) {
    pieces.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

template <typename Char>
bool AllDigits(std::basic_string_view<Char> text) {
  for (const Char c : text) {
    if (c < Char('0') || c > Char('9')) return false;
  }
  return true;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void MakeUpperString(std::string& text) { UpperInPlace(text); }
void MakeUpperString(std::wstring& text) { UpperInPlace(text); }

std::wstring LowerCase(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower;
}

void TrimLeftSpace(std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && IsSpace(text[n])) ++n;
  text.erase(0, n);
}

void TrimRightSpace(std::string& text) {
  std::size_t n = text.size();
  while (n > 0 && IsSpace(text[n - 1])) --n;
  text.resize(n);
}

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
  return Split(text, separator);
}
std::vector<std::wstring> SplitString(std::wstring_view text, std::wstring_view separator) {
  return Split(text, separator);
}

bool IsAllDigits(std::string_view text) { return AllDigits(text); }
bool IsAllDigits(std::wstring_view text) { return AllDigits(text); }

}  // namespace fp
