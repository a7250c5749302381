#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_control/core/formats/format_codes.h"
#include "capture_control/core/formats/result_package.h"
#include "common/text.h"

namespace fp {
namespace {

CVersion_steady RegistrationPackage(std::vector<Finger_CurVersion> fingers) {
  CVersion_steady package;
  package.m_strOpeTyp = "REG";
  package.m_strTmpTyp = "W256H288";
  package.m_strDevTyp = "Sensor 1";
  package.m_strDevFlg = "FA0102";
  package.m_strDevSn = "{ABC}";
  package.m_strUsrNam = "user1";
  package.m_strHosIP = "10.0.0.7";
  package.m_strHosMAC = "00-11-22-33-44-55";
  package.m_strHostName = "HOST";
  package.SetFingerList(std::move(fingers));
  return package;
}

TEST(ClientPack, WritesItemsInOrderEachEndingWithASemicolon) {
  const std::string data(1024, 'A');
  CVersion_steady package = RegistrationPackage({{"R2", 1, 512, data}});
  const std::string pack = package.WriteClientpack();
  EXPECT_EQ(package.m_strClientpack, pack);
  EXPECT_TRUE(pack.ends_with(data + ";"));
  const std::vector<std::string> expected = {
      "4.7.1.0", "0",  "Sensor 1", "W256H288", "FA0102", "ABC", "10.0.0.7", "00-11-22-33-44-55",
      "HOST",    "",   "12",       "user1",    "1",      "REG", "R2",       "1",
      "512",     data, ""};
  EXPECT_EQ(SplitString(pack, ";"), expected);
}

TEST(ClientPack, ReadsBackWhatItWrote) {
  CVersion_steady written =
      RegistrationPackage({{"R1", 1, 2, "12AB"}, {"L1", 2, 0, ""}, {"L5", 3, 3, "000000"}});
  written.m_nPackFlag = 7;
  written.m_strReserved = "r";
  CVersion_steady read(written.WriteClientpack());
  ASSERT_EQ(read.ValidateBeforeParse(), kClientPackValid);
  ASSERT_EQ(read.Parse(), kClientPackValid);
  EXPECT_EQ(read.Validate(), kClientPackValid);
  EXPECT_EQ(read.m_strVersion, "4.7.1.0");
  EXPECT_EQ(read.m_nPackFlag, 7);
  EXPECT_EQ(read.m_strDevTyp, written.m_strDevTyp);
  EXPECT_EQ(read.m_strTmpTyp, written.m_strTmpTyp);
  EXPECT_EQ(read.m_strDevFlg, written.m_strDevFlg);
  EXPECT_EQ(read.m_strDevSn, "ABC");
  EXPECT_EQ(read.m_strParsedHosIP, written.m_strHosIP);
  EXPECT_EQ(read.m_strParsedHosMAC, written.m_strHosMAC);
  EXPECT_EQ(read.m_strParsedHosNam, written.m_strHostName);
  EXPECT_EQ(read.m_strReserved, "r");
  EXPECT_EQ(read.m_strFpEncTyp, "12");
  EXPECT_EQ(read.m_strUsrNam, written.m_strUsrNam);
  EXPECT_EQ(read.m_nFpCount, 3);
  EXPECT_EQ(read.m_strOpeTyp, "REG");
  EXPECT_EQ(read.m_vecFingers, written.m_vecFingers);
}

std::string Pack(std::string_view count, std::size_t fingers, std::string_view type = "1") {
  std::string pack = "4.7.1.0;0;D;W1H1;F;S;IP;MAC;H;;12;user;" + std::string(count) + ";VER;";
  for (std::size_t k = 0; k < fingers; ++k) pack += "R1;" + std::string(type) + ";2;12AB;";
  return pack;
}

TEST(ClientPack, ReadingRefusesMalformedPacks) {
  const struct {
    std::string pack;
    int code;
  } cases[] = {
      {"", kClientPackNotTerminated},
      {Pack("1", 1) + "x", kClientPackNotTerminated},
      {Pack("1", 1), kClientPackValid},
      {Pack("", 1), kClientPackValid},  // an empty count passes the digit test
      {Pack("1", 0), kClientPackItemCount},
      {Pack("1", 1).substr(0, Pack("1", 1).size() - 5), kClientPackItemCount},  // 18 pieces
      {Pack("1", 1) + "R2;1;", kClientPackItemCount},
      {Pack("1a", 1), kClientPackNotDigits},
      {Pack("1", 1, "x"), kClientPackNotDigits},
      {Pack("10", 10), kClientPackValid},
      {Pack("11", 11), kClientPackTooManyFingers},
  };
  for (const auto& c : cases) {
    CVersion_steady package(c.pack);
    int code = package.ValidateBeforeParse();
    if (code == kClientPackValid) code = package.Parse();
    EXPECT_EQ(code, c.code) << c.pack;
  }
}

TEST(ClientPack, ValidationChecksByMode) {
  const struct {
    std::string user;
    Finger_CurVersion finger;
    int mode0, mode1, mode2;
  } cases[] = {
      {"u", {"R1", 3, 100000, ""}, kClientPackValid, kClientPackValid, kClientPackValid},
      {"", {"R1", 1, 2, ""}, kClientPackNoUserName, kClientPackNoUserName, kClientPackValid},
      {"u",
       {"R1", 1, 100001, ""},
       kClientPackBadLength,
       kClientPackBadLength,
       kClientPackBadLength},
      {"u", {"R1", 1, -1, ""}, kClientPackBadLength, kClientPackBadLength, kClientPackBadLength},
      {"u", {"R1", 4, 2, ""}, kClientPackBadType, kClientPackValid, kClientPackValid},
      {"u", {"R1", -1, 2, ""}, kClientPackBadType, kClientPackValid, kClientPackValid},
      {"u", {"R10", 1, 2, ""}, kClientPackBadPosition, kClientPackValid, kClientPackValid},
  };
  for (const auto& c : cases) {
    CVersion_steady package;
    package.m_strUsrNam = c.user;
    package.SetFingerList({{"L1", 1, 0, ""}, c.finger});
    const int expected[] = {c.mode0, c.mode1, c.mode2};
    for (int mode = 0; mode < 3; ++mode) {
      package.m_nValidateMode = mode;
      EXPECT_EQ(package.Validate(), expected[mode]) << c.finger.position << " mode " << mode;
    }
  }
}

TEST(ClientPack, NumbersReadAsTheirLeadingDigits) {
  CVersion_steady package("4.7.1.0;12x;D;T;F;S;I;M;H;;12;u;1;VER;R1;1;99999999999999;AB;");
  ASSERT_EQ(package.Parse(), kClientPackValid);
  EXPECT_EQ(package.m_nPackFlag, 12);
  ASSERT_EQ(package.m_vecFingers.size(), 1u);
  EXPECT_EQ(package.Validate(), kClientPackBadLength);  // not a wrapped, small number
}

}  // namespace
}  // namespace fp
