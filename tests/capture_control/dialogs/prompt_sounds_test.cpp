/*
 * Checks which sensor names count as swipe sensors, how the folder of the prompt sounds is built,
 * and that playing a missing sound returns quietly.
 */
#include "capture_control/dialogs/prompt_sounds.h"

#include <gtest/gtest.h>

namespace fp::dialogs {
namespace {

TEST(IsSwipeSensor, LooksForTheTwoMarksCaseSensitively) {
  EXPECT_TRUE(IsSwipeSensor(L"VQ-KDT"));
  EXPECT_TRUE(IsSwipeSensor(L"PMW100"));
  EXPECT_FALSE(IsSwipeSensor(L"vq-kdt"));
  EXPECT_FALSE(IsSwipeSensor(L""));
  // This name begins like the first one, so that beginning alone is not a mark.
  EXPECT_FALSE(IsSwipeSensor(L"VQ-RTW552"));
}

TEST(SetMediaFolderUnder, PutsTheFolderUnderTheWindowsFolderWithOneSeparator) {
  const struct {
    const char* windows;
    const wchar_t* folder;
  } cases[] = {
      {"C:\\windows", L"C:\\windows\\Media\\Ostrel\\"},
      {"D:\\WIN\\", L"D:\\WIN\\Media\\Ostrel\\"},
      {"", L"C:\\windows\\Media\\Ostrel\\"},
  };
  for (const auto& c : cases) {
    SetMediaFolderUnder(c.windows);
    EXPECT_EQ(MediaFolder(), c.folder) << c.windows;
  }
}

// Nothing is compared: the test passes when the calls return.
TEST(PlayPrompt, AMissingFileIsNoError) {
  SetMediaFolderUnder("C:\\no such folder");
  PlayPrompt(L"TouchAgain.wav");
  PlayPromptAndWait(L"FinishNoLeaveTip.wav");
  g_bSoundOn = 0;
  PlayPromptAndWait(L"FinishNoLeaveTip.wav");
  // The switch is global, so it is turned on again for later tests.
  g_bSoundOn = 1;
}

}  // namespace
}  // namespace fp::dialogs
