/*
 * Checks how exported image files get their names: operation letter, user id in braces, finger
 * label, guid and size, then an extension. The tests build names through the enrolment and
 * verification functions and also call the extension filter and the character replacement
 * directly. Both helpers guard text that comes from outside, so that a type or user id cannot add
 * a path, a stream or a program extension.
 */
#include "capture_control/core/formats/image_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace fp {
namespace {

constexpr std::wstring_view kGuid = L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

TEST(ImageFileName, NamesTheOperationUserFingerAndSize) {
  const ImageFileNameParts parts{.userId = L"abc", .guid = kGuid, .width = 256, .height = 360};
  EXPECT_EQ(EnrolmentImageFileName(parts, 1),
            L"E-{abc}-R1-{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}-W256H360.BMP");
  // Finger codes run from R1 at 1 to L5 at 10; the first 11 characters end just after the finger
  // label.
  EXPECT_EQ(EnrolmentImageFileName(parts, 10).substr(0, 11), L"E-{abc}-L5-");
  // Code 0 has no label, and empty parts still keep their dashes.
  EXPECT_EQ(EnrolmentImageFileName({.imageType = L"RAW"}, 0), L"E-{}---W0H0.RAW");
  // Verification images are filed under R2.
  EXPECT_EQ(VerificationImageFileName(parts),
            L"V-{abc}-R2-{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}-W256H360.BMP");
}

TEST(ImageFileName, AnExtensionThatIsNoImageOrDataTypeBecomesBmp) {
  const struct {
    std::wstring type, extension;
  } cases[] = {
      {L"", L"BMP"},      {L"RAW", L"RAW"},    {L"JPG", L"JPG"},       {L"P2", L"BMP"},
      {L"B.MP", L"BMP"},  {L"BMP ", L"BMP"},   {L"..\\..\\x", L"BMP"}, {L"A/B", L"BMP"},
      {L"RAW:s", L"BMP"}, {L"\u00C4", L"BMP"}, {L"EXE", L"BMP"},       {L"SCR", L"BMP"},
      {L"LNK", L"BMP"},   {L"BAT", L"BMP"},    {L"HTA", L"BMP"},       {L"JPEGX", L"BMP"},
      {L"jpg", L"BMP"},  // the agent information upper-cases it before
  };
  for (const std::wstring_view type : {L"BMP", L"RAW", L"JPG", L"JPEG", L"PNG", L"GIF", L"TIF",
                                       L"TIFF", L"WSQ", L"DAT", L"BIN", L"IMG"}) {
    EXPECT_EQ(ImageFileExtension(type), type);
  }
  for (const auto& c : cases) {
    EXPECT_EQ(ImageFileExtension(c.type), c.extension);
    // The same type goes through a whole name, which shows that the name builder applies the
    // filter too.
    const std::wstring name = VerificationImageFileName({.imageType = c.type});
    EXPECT_EQ(name.substr(name.rfind(L'.') + 1), c.extension);
  }
}

TEST(ImageFileName, NoUserIdLeadsOutOfTheFolder) {
  std::wstring forbidden = L"\\/:*?\"<>|";
  for (wchar_t c = 1; c < 0x20; ++c) forbidden += c;
  // The length 3 is given so that the zero inside the text becomes part of the id instead of
  // ending it.
  for (const std::wstring& id : {std::wstring(L"..\\..\\Windows\\x"), std::wstring(L"../../etc"),
                                 std::wstring(L"C:x"), std::wstring(L"a\0b", 3), forbidden}) {
    const std::wstring name = EnrolmentImageFileName({.userId = id, .guid = kGuid}, 2);
    EXPECT_EQ(name.find_first_of(forbidden + L'\0'), std::wstring::npos) << name;
    // Each refused character is replaced one for one, so the name grows by exactly the length of
    // the id.
    EXPECT_EQ(name.size(), EnrolmentImageFileName({.guid = kGuid}, 2).size() + id.size());
  }
  EXPECT_EQ(SanitizeFileName(L"a\\b/c:d|e\u4E2Df"), L"a_b_c_d_e\u4E2Df");
}

}  // namespace
}  // namespace fp
