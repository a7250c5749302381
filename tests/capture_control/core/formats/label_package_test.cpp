/*
 * Checks the labelled form of a result package: which items it holds, in which order, and how they
 * are packed into text. A shared fixture fills one verification package, and each test changes the
 * few fields it is about. LabelPackageItems gives the items as a list, and BuildLabelPackage turns
 * the same items into text and appends the content length. Both take the seconds that are added to
 * the time stamp.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "capture_control/core/formats/result_package.h"
#include "support/quintrel/package_text.h"

namespace fp {
namespace {

using quintrel::PackageItem;

// Keeps the order of the items, which the map from Values loses.
std::vector<std::string> Labels(const std::vector<PackageItem>& items) {
  std::vector<std::string> labels;
  for (const PackageItem& item : items) labels.push_back(item.label);
  return labels;
}

// For lookups by label; emplace keeps the first value if a label occurs twice.
std::map<std::string, std::string> Values(const std::vector<PackageItem>& items) {
  std::map<std::string, std::string> values;
  for (const PackageItem& item : items) values.emplace(item.label, item.value);
  return values;
}

// The user name holds "&" and "=", so the packing test also shows that such characters survive
// being written and read back.
CVersion_steady VerificationPackage() {
  CVersion_steady package;
  package.m_bRegPackage = false;
  package.m_strOpeTyp = "VER";
  package.m_strTimStm = "1700000000";
  package.m_strDevSn = "{1234-AB}";
  package.m_strUsrNam = "u&1=2";
  package.m_strToken = "0123456789ABCDEF0123456789ABCDEF";
  package.m_strHostName = "PC";
  package.SetFingerList({{"R1", 0, 2, "12AB"}});
  return package;
}

TEST(LabelPackage, NamesTheValuesInTheirOrder) {
  CVersion_steady package = VerificationPackage();
  package.m_bVerIdeOutput = true;
  // The 42 seconds show up twice: added to the stamp, 1700000000 + 42 = 1700000042, and on their
  // own as "OptTim".
  const std::vector<PackageItem> items = package.LabelPackageItems(42);
  EXPECT_EQ(Labels(items),
            (std::vector<std::string>{"OpeTyp", "TimStm", "DevTyp", "TmpTyp", "DevFlg", "DevSn",
                                      "HosIP", "OptTim", "HosMAC", "HosNam", "FpEncTyp", "VrfMod",
                                      "UsrNam", "FpCnt", "FpDat", "Token"}));
  const auto values = Values(items);
  EXPECT_EQ(values.at("TimStm"), "1700000042");
  EXPECT_EQ(values.at("OptTim"), "42");
  // The braces around the serial number are dropped.
  EXPECT_EQ(values.at("DevSn"), "1234-AB");
  // No address was set in the package, so the zero address and the zero MAC stand in.
  EXPECT_EQ(values.at("HosIP"), "0.0.0.0");
  EXPECT_EQ(values.at("HosMAC"), "00-00-00-00-00-00");
  EXPECT_EQ(values.at("HosNam"), "PC");
  EXPECT_EQ(values.at("FpEncTyp"), "12");
  EXPECT_EQ(values.at("FpCnt"), "1");
  // One finger is written as label, type, length and hex data, each ended by a semicolon.
  EXPECT_EQ(values.at("FpDat"), "R1;0;2;12AB;");
}

// Leading digits are read and the rest is ignored, so "100s" counts as 100 and "x9" as 0. A stamp
// too large for 32 bits is held at 4294967295, while the addition wraps round: 4294967295 + 1
// gives 0.
TEST(LabelPackage, TimeStampCountsOnInUnsigned32Bits) {
  const struct {
    std::string stamp;
    std::uint32_t seconds;
    std::string expected;
  } cases[] = {
      {"", 5, "5"},
      {"x9", 5, "5"},
      {"100s", 5, "105"},
      {"4294967295", 1, "0"},
      {"99999999999", 0, "4294967295"},
  };
  for (const auto& c : cases) {
    CVersion_steady package = VerificationPackage();
    package.m_strTimStm = c.stamp;
    EXPECT_EQ(Values(package.LabelPackageItems(c.seconds)).at("TimStm"), c.expected) << c.stamp;
  }
}

// The item is left out for a registration or without the output flag. Otherwise the mode is "2"
// for a verification without a user name and "1" in the other cases.
TEST(LabelPackage, VerificationModeOnlyWhenTheOutputFlagIsSet) {
  const struct {
    bool registration, outputFlag, verification;
    std::string user, mode;  // empty mode: no "VrfMod"
  } cases[] = {
      {true, true, true, "", ""},    {false, false, true, "", ""},  {false, true, true, "", "2"},
      {false, true, true, "u", "1"}, {false, true, false, "", "1"},
  };
  for (const auto& c : cases) {
    CVersion_steady package = VerificationPackage();
    package.m_bRegPackage = c.registration;
    package.m_bVerIdeOutput = c.outputFlag;
    package.m_bVerOutput = c.verification;
    package.m_strUsrNam = c.user;
    const auto values = Values(package.LabelPackageItems(0));
    const auto found = values.find("VrfMod");
    // A missing item is compared as empty text, matching the empty mode in the table.
    EXPECT_EQ(found == values.end() ? "" : found->second, c.mode)
        << c.registration << c.outputFlag << c.verification << c.user;
  }
}

TEST(LabelPackage, PacksItsValuesAndTheContentLength) {
  CVersion_steady package = VerificationPackage();
  const std::vector<PackageItem> items = package.LabelPackageItems(3);
  const std::string packed = package.BuildLabelPackage(3);
  const auto read = quintrel::ReadPackageText(packed);
  // Must stop the test on failure, because the result is dereferenced below.
  ASSERT_TRUE(read.has_value()) << packed;
  std::vector<PackageItem> expected = items;
  // The length of the package before "FpConLen", its terminating zero counted.
  expected.push_back({"FpConLen", std::to_string(quintrel::WritePackageText(items).size() + 1)});
  // The length item comes last and does not count itself: it is measured over the text of the
  // items before it, plus one.
  EXPECT_EQ(*read, expected);
  EXPECT_EQ(package.BuildLabelPackage(3), packed) << "a second build starts afresh";
}

// One const package is shared by four threads, so building must not keep its work in state common
// to the calls; mixed text would differ from the expected one.
TEST(LabelPackage, BuildsOnSeveralThreadsDoNotMix) {
  const CVersion_steady package = VerificationPackage();
  const std::string expected = package.BuildLabelPackage(1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&package, &expected] {
      for (int i = 0; i < 100; ++i) ASSERT_EQ(package.BuildLabelPackage(1), expected);
    });
  }
  // The threads refer to locals of this test, so they must end before it returns.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace fp
