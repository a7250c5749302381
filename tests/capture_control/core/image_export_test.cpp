/*
 * Checks the export of finger images to real files under a temporary folder. The fixture holds the
 * settings and the images, and its Export call builds a request from the flags a test has set. An
 * export completes the settings in place, so tests look at the folder and the image type as well
 * as at the files written. Because of this, and because files stay between calls, loops set up the
 * folder and the changed settings again for each case.
 */
#include "capture_control/core/image_export.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

namespace fp::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A grey BMP as the dialogs build it: the size field holds header plus pixels.
Bytes Bmp(int width, int height, std::uint8_t fill) {
  // A 256 by 360 image has 92160 pixel bytes and, with the 1078 bytes of header, 93238 in all.
  Bytes bmp(kBmpHeaderSize + std::size_t(width * height), fill);
  bmp[0] = 'B';
  bmp[1] = 'M';
  const std::uint32_t size = std::uint32_t(bmp.size());
  // Written with the low byte first: 93238 is 0x16C36, stored as 36 6C 01 00.
  for (int i = 0; i < 4; ++i) bmp[2 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
  return bmp;
}

// The system gives this path with a final backslash, so names can be appended directly.
std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

// Works from the bottom up, because Windows removes only empty folders. A folder that does not
// exist is simply passed over.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // These two entries stand for the folder itself and its parent; following them would recurse
      // without end or delete outside the tree. The continue still goes through FindNextFileW in
      // the loop condition.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    // The search must be closed first, since its open handle would keep the folder from being
    // removed.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

struct ExportedFile {
  std::string name;
  Bytes content;
};

// A missing folder gives an empty list, not an exception, so callers can count the files of a
// folder that may not exist. Subfolders are not listed.
std::vector<ExportedFile> FilesIn(const std::wstring& folder) {
  std::vector<ExportedFile> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    files.push_back(
        {it->path().filename().string(), Bytes(std::istreambuf_iterator<char>(in), {})});
  }
  return files;
}

class ImageExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TempFolder() + L"image_export_tests";
    // Clears what an interrupted run may have left behind.
    RemoveTree(root);
    // Two levels below a root that does not exist yet, so the export has to create the whole path.
    folder = root + L"\\a\\b";
    settings.imgPath = std::string(folder.begin(), folder.end());  // no final backslash
  }
  void TearDown() override { RemoveTree(root); }

  void Export(const char* userId = "abc") {
    ImageExportRequest request;
    request.userId = userId;
    // A null pointer means that the request has no image of that kind.
    request.verification = withVerification ? &verification : nullptr;
    request.enrolment = withEnrolment ? &enrolment : nullptr;
    ExportFingerImages(settings, request);
  }

  std::wstring root, folder;
  ImageExportSettings settings;
  Bytes verifyBmp = Bmp(256, 360, 0x40);
  // Must be declared after verifyBmp, because members are initialised in the order of their
  // declaration.
  VerificationImage verification{verifyBmp, 256, 360};
  // The third image is all zero, so its size field is 0 as well; the export makes an empty file of
  // it.
  Bytes combo[3] = {Bmp(256, 288, 1), Bmp(256, 288, 2), Bytes(kBmpHeaderSize + 256 * 288, 0)};
  // The 1 is the finger code, which gives R1 in the file names.
  EnrolmentImages enrolment{{combo[0], combo[1], combo[2]}, 1, 256, 288};
  bool withVerification = false;
  bool withEnrolment = false;
};

TEST_F(ImageExportTest, TheFolderIsMadeAtEveryCallAndSaveTypeDecidesWhatIsWritten) {
  struct Case {
    const char* saveType;
    const char* imgOType;
    bool verification, enrolment;
    std::size_t files;
  };
  // "V" writes the one verification image, "E" the three enrolment images, and "EV" whichever of
  // them the request has, up to four. "VE" is not the same as "EV" and writes nothing. "SYNC"
  // suppresses the files, "ASYNC" does not.
  const Case cases[] = {
      {"", "", true, true, 0},      {"X", "", true, true, 0},  {"VE", "", true, true, 0},
      {"V", "SYNC", true, true, 0}, {"V", "", true, true, 1},  {"V", "ASYNC", true, false, 1},
      {"E", "", true, false, 0},    {"E", "", false, true, 3}, {"EV", "", false, true, 3},
      {"EV", "", true, false, 1},   {"EV", "", true, true, 4},
  };
  for (const Case& c : cases) {
    RemoveTree(root);
    // The previous export stored the path back with its separator, so the form without one is set
    // again.
    settings.imgPath = std::string(folder.begin(), folder.end());
    settings.saveType = c.saveType;
    settings.imgOType = c.imgOType;
    withVerification = c.verification;
    withEnrolment = c.enrolment;
    Export();
    EXPECT_EQ(settings.imgPath.back(), '\\');
    // The folder is there even in the cases that write no file.
    EXPECT_NE(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES) << c.saveType;
    EXPECT_EQ(FilesIn(folder).size(), c.files) << c.saveType << " " << c.imgOType;
  }
}

TEST_F(ImageExportTest, FilesAreNamedAfterTheOperationUserFingerGuidAndSize) {
  settings.saveType = "EV";
  withVerification = true;
  withEnrolment = true;
  Export();
  // The type was left empty; the export fills in the default.
  EXPECT_EQ(settings.imgType, "BMP");
  const std::regex verificationName(R"(V-\{abc\}-R2-\{[0-9A-F-]{36}\}-W256H360\.BMP)");
  // The three enrolment files share user, finger and size, so only the guid keeps them from
  // replacing each other.
  const std::regex enrolmentName(R"(E-\{abc\}-R1-\{[0-9A-F-]{36}\}-W256H288\.BMP)");
  int verifications = 0, enrolments = 0, empty = 0;
  for (const ExportedFile& file : FilesIn(folder)) {
    if (std::regex_match(file.name, verificationName)) {
      ++verifications;
      EXPECT_EQ(file.content, verifyBmp);
      // 1078 header bytes and 256 * 360 pixels.
      EXPECT_EQ(file.content.size(), 93238u);
    } else if (std::regex_match(file.name, enrolmentName)) {
      ++enrolments;
      if (file.content.empty())
        ++empty;  // no size field: an empty file
      else
        EXPECT_TRUE(file.content == combo[0] || file.content == combo[1]);
    } else {
      ADD_FAILURE() << file.name;
    }
  }
  EXPECT_EQ(verifications, 1);
  EXPECT_EQ(enrolments, 3);
  EXPECT_EQ(empty, 1);
}

TEST_F(ImageExportTest, RawWritesThePixelsAndOtherTypesOnlyNameTheExtension) {
  settings.saveType = "V";
  withVerification = true;
  struct Case {
    const char* imgType;
    const char* extension;
    bool raw;
  };
  for (const Case& c :
       {Case{"RAW", ".RAW", true}, Case{"JPG", ".JPG", false}, Case{"TIFF", ".TIFF", false},
        Case{"..\\..\\X", ".BMP", false}, Case{"B:P", ".BMP", false}, Case{"EXE", ".BMP", false},
        Case{"SCR", ".BMP", false}, Case{"LNK", ".BMP", false}}) {
    RemoveTree(root);
    // Set for each case, since the export replaces a refused type with "BMP".
    settings.imgType = c.imgType;
    Export();
    const auto files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u) << c.imgType;
    const std::string& name = files[0].name;
    EXPECT_EQ(name.substr(name.rfind('.')), c.extension) << c.imgType;
    EXPECT_EQ("." + settings.imgType, c.extension);  // stored back
    const Bytes expected =
        c.raw ? Bytes(verifyBmp.begin() + kBmpHeaderSize, verifyBmp.end()) : verifyBmp;
    EXPECT_EQ(files[0].content, expected) << c.imgType;
  }
}

// Files of `userId` in the default folder, which other programs may share.
std::vector<std::string> DefaultFolderFilesOf(const std::string& userId) {
  std::vector<std::string> names;
  const std::string folder = kDefaultExportFolder;
  // The last character is the separator; it is left off for listing the folder, and the returned
  // names take the folder with it.
  for (const ExportedFile& file : FilesIn(std::wstring(folder.begin(), folder.end() - 1))) {
    if (file.name.rfind("V-{" + userId + "}-", 0) == 0) names.push_back(folder + file.name);
  }
  return names;
}

TEST_F(ImageExportTest, AFolderThatIsNotLocalAndAbsoluteMeansTheDefaultOne) {
  // The root has to exist before it can become the current folder.
  ASSERT_TRUE(MakeFolderPath(root));
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  // Where a relative or drive-relative folder would land.
  ASSERT_TRUE(SetCurrentDirectoryW(root.c_str()));
  const std::string narrowRoot(root.begin(), root.end());
  // The process id keeps the files apart from those of other runs in the shared folder.
  const std::string userId = "export-test-" + std::to_string(GetCurrentProcessId());
  settings.saveType = "V";
  withVerification = true;
  for (const std::string& path :
       {std::string("\\\\some-host\\share\\export\\"), std::string("//some-host/share/export"),
        "\\\\?\\" + narrowRoot + "\\device", "\\\\.\\" + narrowRoot + "\\device\\",
        std::string("relative\\export"), std::string("C:drive-relative\\"),
        std::string("\\drive-top-" + userId)}) {
    settings.imgPath = path;
    Export(userId.c_str());
    EXPECT_EQ(settings.imgPath, kDefaultExportFolder) << path;
    const std::vector<std::string> exported = DefaultFolderFilesOf(userId);
    EXPECT_EQ(exported.size(), 1u) << path;
    // Deleted at once; otherwise the next path would find two files for this user, and the folder
    // would keep them after the test.
    for (const std::string& file : exported) DeleteFileA(file.c_str());
  }
  // Must come before TearDown, because Windows does not remove a folder that is a process's
  // current one.
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(std::filesystem::is_empty(root)) << "written beside the default folder";
  EXPECT_EQ(GetFileAttributesA(("C:\\drive-top-" + userId).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ImageExportTest, AFolderEndingInADoubleByteCharacterGetsItsSeparator) {
  const LCID before = GetThreadLocale();
  // The narrow path is to be read as GBK, so the thread's locale is switched for the export and
  // put back before the checks.
  ASSERT_TRUE(SetThreadLocale(
      MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT)));
  settings.saveType = "V";
  withVerification = true;
  // U+4E57 in GBK: 0x81 0x5C, the second byte that of "\".
  settings.imgPath = std::string(root.begin(), root.end()) + "\\\x81\x5C";
  Export();
  SetThreadLocale(before);
  // Looking at the last byte alone would take 0x5C for a separator and add none.
  EXPECT_EQ(settings.imgPath.substr(settings.imgPath.size() - 3), "\x81\x5C\\");
  EXPECT_EQ(FilesIn(root + L"\\\u4E57").size(), 1u);
  // Without the separator, the character would become the start of a file name in the root.
  EXPECT_TRUE(FilesIn(root).empty());
}

TEST_F(ImageExportTest, AUserIdCannotLeadOutOfTheFolder) {
  settings.saveType = "V";
  withVerification = true;
  Export("..\\..\\..\\evil/x:y*");
  const auto files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  // Separators, the colon and the star become underscores. The dots may stay, as they lead nowhere
  // without a separator.
  EXPECT_EQ(files[0].name.rfind("V-{.._.._.._evil_x_y_}-R2-", 0), 0u) << files[0].name;
  EXPECT_TRUE(FilesIn(root).empty());
}

TEST_F(ImageExportTest, AFailedWriteLeavesNoPartOfTheFile) {
  ASSERT_TRUE(MakeFolderPath(folder));
  const std::wstring taken = folder + L"\\taken";
  ASSERT_TRUE(CreateDirectoryW(taken.c_str(), nullptr));
  const Bytes bytes(5000, 7);
  // A file cannot take the place of an existing folder, so this write fails although the parent
  // folder is there.
  EXPECT_FALSE(WriteWholeFile(taken, bytes));  // a folder holds the name
  EXPECT_FALSE(WriteWholeFile(folder + L"\\missing\\file.bmp", bytes));
  // The folder "taken" is not a regular file and does not count, but a leftover temporary file
  // would.
  EXPECT_TRUE(FilesIn(folder).empty());

  // A replaced file is either the old one or the new one.
  const std::wstring path = folder + L"\\image.bmp";
  ASSERT_TRUE(WriteWholeFile(path, Bytes(10, 1)));
  // Replaces 10 bytes with 5000. A single file with the new content shows that nothing of the old
  // one or of a temporary file remains.
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  const auto files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].content, bytes);
}

}  // namespace
}  // namespace fp::core
