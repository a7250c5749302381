#include "common/finger_codes.h"
#include "common/text.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

using Pieces = std::vector<std::string>;

TEST(SplitString, CountsTheEmptyPieces) {
  EXPECT_EQ(SplitString(";;", ";"), (Pieces{"", "", ""}));
  EXPECT_EQ(SplitString("a", ";"), (Pieces{"a"}));
  EXPECT_EQ(SplitString("", ";"), Pieces{});
  EXPECT_EQ(SplitString("a;b;", ";"), (Pieces{"a", "b", ""}));
  EXPECT_EQ(SplitString("k: v: w", ": "), (Pieces{"k", "v", "w"}));
  EXPECT_EQ(SplitString("aaa", "aa"), (Pieces{"", "a"}));  // no overlap
  EXPECT_EQ(SplitString(std::wstring_view(L"x;y"), L";"), (std::vector<std::wstring>{L"x", L"y"}));
}

TEST(MakeUpperString, ChangesOnlyAToZ) {
  std::string text = "agentInfo: \xe9z9_";
  MakeUpperString(text);
  EXPECT_EQ(text, "AGENTINFO: \xe9Z9_");
  std::wstring wide = L"r1\u00e9";
  MakeUpperString(wide);
  EXPECT_EQ(wide, L"R1\u00e9");
}

TEST(LowerCase, LowersADevicePathAndKeepsTheRest) {
  EXPECT_EQ(LowerCase(L"\\\\?\\USB#VID_0483&PID_070E#{A5DCBF10}"),
            L"\\\\?\\usb#vid_0483&pid_070e#{a5dcbf10}");
  EXPECT_EQ(LowerCase(L""), L"");
}

TEST(Trim, RemovesWhiteSpaceAtEitherEnd) {
  std::string text = " \t\r\nAB12 \n";
  TrimLeftSpace(text);
  EXPECT_EQ(text, "AB12 \n");
  TrimRightSpace(text);
  EXPECT_EQ(text, "AB12");
}

TEST(IsAllDigits, HoldsForTheEmptyText) {
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("20261229"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits(std::wstring_view(L"-1")));
}

TEST(FingerCodes, MapIndicesToCodeTexts) {
  EXPECT_EQ(FingerCodeText(0), "R1");
  EXPECT_EQ(FingerCodeText(4), "R5");
  EXPECT_EQ(FingerCodeText(5), "L1");
  EXPECT_EQ(FingerCodeText(9), "L5");
  EXPECT_EQ(FingerCodeText(10), "");
  EXPECT_EQ(FingerCodeText(-1), "");
}

}  // namespace
}  // namespace fp
