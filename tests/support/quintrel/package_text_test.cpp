#include "support/quintrel/package_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fp::quintrel {
namespace {

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(PackageText, GivesBackEveryLabelAndValueExactly) {
  const std::vector<PackageItem> items = {
      {"OpeTyp", "REG"},
      {"FpDat", "4.7.1.0;0;;W256H288;;;0.0.0.0;00-00-00-00-00-00;HOST;;12;abc;1;REG;R2;1;2;12AB;"},
      {"", ""},
      {"a=b&c", "%41%%&&=="},
      {"lines", "one\r\ntwo\tthree \x7f"},
      {"every byte", AllBytes()},
      {"OpeTyp", "again, in order"},
  };
  const std::string text = WritePackageText(items);
  for (const char c : text) {
    EXPECT_TRUE(c >= 0x21 && c <= 0x7E) << "byte " << static_cast<int>(c) << " in " << text;
  }
  EXPECT_EQ(ReadPackageText(text), items);
  EXPECT_EQ(ReadPackageText(WritePackageText({})), std::vector<PackageItem>{});
}

TEST(PackageText, AppendingBuildsTheSameText) {
  const std::vector<PackageItem> items = {{"A", "1"}, {"B&", "=2"}};
  std::string text;
  for (const PackageItem& item : items) {
    const std::size_t before = text.empty() ? kPackageMark.size() : text.size();
    AppendPackageItem(text, item.label, item.value);
    EXPECT_EQ(text.size() - before, PackageItemLength(item.label, item.value));
  }
  EXPECT_EQ(text, WritePackageText(items));
  EXPECT_EQ(text, "QP1&A=1&B%26=%3D2");
}

TEST(PackageText, RefusesTextsThatNoWriterMakes) {
  for (const std::string_view text :
       {"", "QP", "QP2", "qp1", "QP1&", "QP1&A", "QP1&A=1=2", "QP1A=1", "QP1&A=1&", "QP1&A=%4",
        "QP1&A=%", "QP1&A=%4a", "QP1&A=%G0", "QP1&A=%41",  // 'A' needs no escape
        "QP1&A=a b", "QP1&A=\x80", "QP1&A=1\n"}) {
    EXPECT_EQ(ReadPackageText(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace fp::quintrel
