/*
 * Checks the mapping from server codes to text ids, and the texts themselves in the user-interface
 * language of the run. The mapping is the same everywhere and is always checked. The texts depend
 * on the thread's language, so that test runs only when FP_EXPECTED_LANGUAGE names the one to
 * expect.
 */
#include "capture_control/dialogs/texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "capture_control/dialogs/string_ids.h"

namespace fp::dialogs {
namespace {

TEST(ErrorTextId, MapsServerCodesToTheirTexts) {
  struct Case {
    int code;
    int id;
  };
  // Id 0 stands for a code without a text of its own, such as -2008. Codes outside the known ones,
  // 0 and 1 among them, share 5079; -1010 and -2026 check this right beside known codes. -1011
  // shares the text of -1000.
  const Case cases[] = {
      {-1000, 5050}, {-1011, 5050}, {-1001, 5051}, {-1002, 0},    {-1003, 5052}, {-1006, 5055},
      {-2000, 5056}, {-2002, 5057}, {-2003, 5058}, {-2007, 5062}, {-2008, 0},    {-2013, 0},
      {-2014, 5063}, {-2015, 5064}, {-2025, 5074}, {-3000, 5075}, {-3002, 5077}, {-4000, 5078},
      {0, 5079},     {1, 5079},     {-5001, 5079}, {-1010, 5079}, {-2026, 5079},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorTextId(c.code), c.id) << c.code;
}

// Gives 0 both for an unset variable and for one that is no number, and the test below is then
// skipped. The value is a decimal Windows language id.
int ExpectedLanguage() {
  const char* language = std::getenv("FP_EXPECTED_LANGUAGE");
  return language != nullptr ? std::atoi(language) : 0;
}

// Run once per user-interface language, which the test's environment picks.
TEST(LanguageTexts, FollowTheLanguageOfTheThread) {
  const int language = ExpectedLanguage();
  if (language == 0) GTEST_SKIP() << "no user-interface language chosen";
  const std::wstring quality = L"没有图像，请重新刷手指。";
  // Compared ahead of the switch because these answers must be the same in every language.
  EXPECT_EQ(ImageErrorText(1), quality) << "image texts exist in Simplified Chinese only";
  EXPECT_EQ(ImageErrorText(50), L"设备已拔出");
  EXPECT_EQ(ImageErrorText(20), L"");
  // This code maps to id 0, which must give an empty text and not the general error.
  EXPECT_EQ(LoadErrorString(-2008), L"");
  switch (language) {
    // 1033 is English (United States), 2052 Simplified Chinese and 1028 Traditional Chinese
    // (Taiwan).
    case 1033:
      EXPECT_EQ(LoadErrorString(-2015),
                L"it isn't support for one sensor visiting by multiple application program");
      EXPECT_EQ(LoadErrorString(-2025), L"the length of fingerprint isn't correct");
      EXPECT_EQ(LoadText(IDS_MESSAGE_TITLE), L"Warning");
      EXPECT_EQ(LoadText(IDS_VERIFY_NOT_OPEN), L"") << "a block of this table without the id";
      EXPECT_EQ(LoadText(IDS_ENROL_HINT), L"We Suggest Register ForeFinger and Middle Finger ");
      break;
    case 2052:
      EXPECT_EQ(LoadErrorString(-2015),
                L"不支持同时打开两个指纹登录界面，如需进入多个系统请逐个登录!");
      EXPECT_EQ(LoadText(IDS_MESSAGE_TITLE), L"提示");
      EXPECT_EQ(LoadText(IDS_VERIFY_NOT_OPEN), L"没有打开设备");
      EXPECT_EQ(LoadText(5242), L"控件指纹操作参数设置错误，请确认!");
      EXPECT_EQ(LoadText(5239), L"控件指纹操作参数设置错误，请修改!");
      break;
    case 1028:
      EXPECT_EQ(LoadText(IDS_POPUP_CAPTION), L"Morvane指紋採集控制項");
      EXPECT_EQ(LoadText(IDS_ENROL_OPEN_FAILED), L"指紋組件初始化失敗");
      // An id absent from this language's table gives an empty text; no other language steps in.
      EXPECT_EQ(LoadText(IDS_VERIFY_INITIALISING), L"");
      break;
    default:
      // Fails for a language without a case, which would otherwise pass with its own texts
      // unchecked.
      FAIL() << "no texts for language " << language;
  }
}

}  // namespace
}  // namespace fp::dialogs
