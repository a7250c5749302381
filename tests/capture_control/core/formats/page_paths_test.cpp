/*
 * Checks the rules for paths that come from a page: which folders count as local and absolute,
 * whether a folder already ends in a separator, and which file names point to another host or a
 * device. The functions judge the text of the name alone, so the tests need no such files or
 * folders.
 */
#include "capture_control/core/formats/page_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace fp {
namespace {

TEST(PagePaths, OnlyALocalAbsoluteFolderIsOne) {
  // A local folder needs an ASCII drive letter, a colon and a separator. "C:a\b" and "\a\b" fail
  // because their meaning depends on the current folder or drive.
  const struct {
    std::wstring folder;
    bool local;
  } cases[] = {
      {L"C:\\EXPFP\\", true},
      {L"d:\\a\\b", true},
      {L"D:/a/b/", true},
      {L"Z:\\", true},
      {L"", false},
      {L"\\\\some-host\\share\\", false},
      {L"//some-host/share/", false},
      {L"\\/some-host\\share", false},
      {L"\\\\?\\C:\\a\\", false},
      {L"\\\\.\\C:\\a\\", false},
      {L"\\??\\UNC\\some-host\\share\\", false},
      {L"\\a\\b", false},  // the current drive's top
      {L"a\\b", false},
      {L"..\\..\\a", false},
      {L"C:a\\b", false},  // the current folder of drive C
      {L"C:", false},
      {L"1:\\a", false},
      {L"\u00C4:\\a", false},
  };
  for (const auto& c : cases) {
    // The wide text is narrowed character by character, for the failure message only.
    EXPECT_EQ(IsLocalAbsoluteFolder(c.folder), c.local)
        << std::string(c.folder.begin(), c.folder.end());
  }
}

TEST(PagePaths, AFolderEndsWithEitherSeparatorOnly) {
  EXPECT_TRUE(EndsWithSeparator(L"C:\\a\\"));
  EXPECT_TRUE(EndsWithSeparator(L"C:/a/"));
  EXPECT_FALSE(EndsWithSeparator(L"C:\\a"));
  EXPECT_FALSE(EndsWithSeparator(L""));
  // In GBK this character is 0x81 0x5C, its second byte that of "\"; as wide text it is none.
  EXPECT_FALSE(EndsWithSeparator(L"C:\\\u4E57"));
}

TEST(PagePaths, RemoteAndDeviceNamesAreTold) {
  const struct {
    std::wstring name;
    bool refused;
  } cases[] = {
      {L"\\\\some-host\\share\\x.wav", true},
      {L"//some-host/share/x.wav", true},
      {L"/\\some-host\\x.wav", true},
      {L"\\/some-host/x.wav", true},
      {L"\\\\?\\C:\\x.wav", true},
      {L"\\\\.\\COM1", true},
      {L"\\??\\UNC\\some-host\\share\\x.wav", true},
      {L"CON", true},
      {L"nul.wav", true},
      {L"C:\\Media\\Aux.wav", true},
      {L"C:/Media/prn", true},
      {L"C:nul", true},
      {L"NUL .wav", true},
      {L"COM1:", true},
      {L"lpt9.wav", true},
      {L"COM\u00B9", true},
      {L"conout$", true},
      {L"C:\\Windows\\Media\\Ostrel\\R1.wav", false},
      {L"D:/sounds/done.wav", false},
      {L"R1.wav", false},
      {L"..\\R1.wav", false},
      {L"\\Media\\R1.wav", false},
      {L"C:\\CON\\R1.wav", false},  // a folder of that name is not opened as the device
      {L"console.wav", false},
      {L"COM10", false},
      {L"LPT", false},
      {L"x.wav:nul", false},
      {L"", false},
  };
  // Two leading separators in either mix mean another host or a device prefix. Device names are
  // matched in the last path component without regard to case, and an extension, trailing blank or
  // colon does not hide them: "NUL .wav" is refused. COM and LPT need exactly one digit, for which
  // a superscript one counts too, so "COM10" and "LPT" pass.
  for (const auto& c : cases) {
    EXPECT_EQ(NamesRemoteOrDevice(c.name), c.refused) << std::string(c.name.begin(), c.name.end());
  }
}

}  // namespace
}  // namespace fp
