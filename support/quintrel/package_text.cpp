#include "support/quintrel/package_text.h"

namespace fp::quintrel {
namespace {

constexpr char kItemStart = '&';
constexpr char kValueStart = '=';
constexpr char kEscape = '%';
constexpr char kDigits[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char c) {
  return c < 0x21 || c > 0x7E || c == kEscape || c == kItemStart || c == kValueStart;
}

std::size_t EscapedLength(std::string_view bytes) {
  std::size_t n = bytes.size();
  for (const char c : bytes) {
    if (NeedsEscape(static_cast<unsigned char>(c))) n += 2;
  }
  return n;
}

void AppendEscaped(std::string& text, std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (NeedsEscape(b)) {
      text += kEscape;
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    } else {
      text += c;
    }
  }
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one label or value; fails on anything that AppendEscaped does not write.
std::optional<std::string> Unescape(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != kEscape) {
      if (NeedsEscape(c)) return std::nullopt;
      bytes += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = DigitValue(text[i + 1]), low = DigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto b = static_cast<unsigned char>(high * 16 + low);
    if (!NeedsEscape(b)) return std::nullopt;
    bytes += static_cast<char>(b);
    i += 2;
  }
  return bytes;
}

}  // namespace

std::size_t PackageItemLength(std::string_view label, std::string_view value) {
  return 2 + EscapedLength(label) + EscapedLength(value);
}

void AppendPackageItem(std::string& text, std::string_view label, std::string_view value) {
  // Reserve first, so that a failed allocation leaves the text as it was.
  const bool fresh = text.empty();
  text.reserve((fresh ? kPackageMark.size() : text.size()) + PackageItemLength(label, value));
  if (fresh) text = kPackageMark;
  text += kItemStart;
  AppendEscaped(text, label);
  text += kValueStart;
  AppendEscaped(text, value);
}

std::string WritePackageText(std::span<const PackageItem> items) {
  std::string text(kPackageMark);
  for (const PackageItem& item : items) AppendPackageItem(text, item.label, item.value);
  return text;
}

std::optional<std::vector<PackageItem>> ReadPackageText(std::string_view text) {
  if (!text.starts_with(kPackageMark)) return std::nullopt;
  std::string_view rest = text.substr(kPackageMark.size());
  std::vector<PackageItem> items;
  while (!rest.empty()) {
    if (rest.front() != kItemStart) return std::nullopt;
    rest.remove_prefix(1);
    const std::size_t end = rest.find(kItemStart);
    const std::string_view item = rest.substr(0, end);
    rest = end == rest.npos ? std::string_view{} : rest.substr(end);
    const std::size_t split = item.find(kValueStart);
    if (split == item.npos || item.find(kValueStart, split + 1) != item.npos) return std::nullopt;
    auto label = Unescape(item.substr(0, split));
    auto value = Unescape(item.substr(split + 1));
    if (!label || !value) return std::nullopt;
    items.push_back({std::move(*label), std::move(*value)});
  }
  return items;
}

}  // namespace fp::quintrel
