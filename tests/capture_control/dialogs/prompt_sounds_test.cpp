#include "capture_control/dialogs/prompt_sounds.h"

#include <gtest/gtest.h>

namespace fp::dialogs {
namespace {

TEST(IsSwipeSensor, LooksForTheTwoMarksCaseSensitively) {
  EXPECT_TRUE(IsSwipeSensor(L"VQ-KDT"));
  EXPECT_TRUE(IsSwipeSensor(L"PMW100"));
  EXPECT_FALSE(IsSwipeSensor(L"vq-kdt"));
  EXPECT_FALSE(IsSwipeSensor(L""));
  EXPECT_FALSE(IsSwipeSensor(L"VQ-RTW552"));
}

TEST(DefaultMediaFolder, SitsUnderTheWindowsFolder) {
  const std::wstring folder = DefaultMediaFolder(L"C:\\windows");
  const std::wstring tail = L"\\Media\\Ostrel\\";
  ASSERT_GT(folder.size(), tail.size());
  EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
  EXPECT_NE(folder[folder.size() - tail.size() - 1], L'\\') << "one separator before Media";
}

TEST(PlayPrompt, AMissingFileIsNoError) {
  g_strMediaFolder = L"C:\\no such folder\\";
  PlayPrompt(L"TouchAgain.wav");
  PlayPromptAndWait(L"FinishNoLeaveTip.wav");
  g_bSoundOn = 0;
  PlayPromptAndWait(L"FinishNoLeaveTip.wav");
  g_bSoundOn = 1;
}

}  // namespace
}  // namespace fp::dialogs
