// The text of a quintrel package: an ordered list of labelled values that reads as printable
// ASCII and gives every label and value back byte for byte.
//
//   package := "QP1" { "&" label "=" value }
//
// A byte of a label or value is written as it is, except a byte below 0x21 or above 0x7E and the
// three bytes "%", "&" and "=", which are written as "%" and two upper-case hexadecimal digits.
// Nothing else is escaped, so the text of a package is unique. docs/package-format.md has more.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fp::quintrel {

inline constexpr std::string_view kPackageMark = "QP1";

struct PackageItem {
  std::string label;
  std::string value;
  bool operator==(const PackageItem&) const = default;
};

// Appends one item to `text`, which is empty (a new package is started) or a package text.
void AppendPackageItem(std::string& text, std::string_view label, std::string_view value);

// The length of the text that AppendPackageItem adds for this item.
std::size_t PackageItemLength(std::string_view label, std::string_view value);

std::string WritePackageText(std::span<const PackageItem> items);

// The items of a package text, in order; nothing when the text is not one that
// WritePackageText writes (wrong mark, a bad or needless escape, an item without exactly one
// "=", a byte outside 0x21 to 0x7E).
std::optional<std::vector<PackageItem>> ReadPackageText(std::string_view text);

}  // namespace fp::quintrel
