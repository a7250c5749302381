#include "platform/com/registration.h"
#include "platform/win32/registry.h"

#include <comcat.h>
#include <objsafe.h>

#include <gtest/gtest.h>

#include "tests/platform/ole/ole_test_control.h"
#include "tests/platform/ole/test_container.h"
#include "tests/platform/ole/test_control_ids.h"
#include "tests/testing/registry_checks.h"

namespace fp::ole::testing {
namespace {

const CATID kSafeForScripting = {
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
const CATID kSafeForInitializing = {
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

std::optional<std::wstring> ReadClassesValue(const std::wstring& path, const wchar_t* name) {
  win32::UniqueRegKey key;
  if (win32::OpenKey(HKEY_CLASSES_ROOT, path, key) != ERROR_SUCCESS) return std::nullopt;
  return win32::ReadString(key.get(), name);
}

bool ImplementsBothCategories(REFCLSID clsid) {
  com::ComPtr<ICatInformation> information;
  if (FAILED(::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICatInformation, information.put_void()))) {
    return false;
  }
  CATID both[] = {kSafeForScripting, kSafeForInitializing};
  return information->IsClassOfCategories(clsid, 2, both, 0, nullptr) == S_OK;
}

// The system's registrar, in a process of its own, as an installer runs it.
long Regsvr32(const wchar_t* options) {
  return RunSystemProgram(L"regsvr32.exe",
                          std::wstring(options) + L" \"" + TestControlPath() + L"\"", 60000);
}

TEST(ControlRegistration, WritesWhatContainersReadAndRemovesAllButTheCategories) {
  ASSERT_EQ(Regsvr32(L"/s"), 0);

  const std::wstring control = L"CLSID\\" + com::GuidText(CLSID_TestControl);
  const std::wstring page = L"CLSID\\" + com::GuidText(kTestPageClsid);
  const std::wstring path = TestControlPath();
  struct Entry {
    std::wstring key;
    const wchar_t* name;
    std::wstring value;
  };
  const Entry entries[] = {
      {control, nullptr, L"Test control"},
      {control + L"\\InprocServer32", nullptr, path},
      {control + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {control + L"\\ProgID", nullptr, TEST_CONTROL_PROGID},
      {control + L"\\VersionIndependentProgID", nullptr, TEST_CONTROL_INDEPENDENT_PROGID},
      {control + L"\\Control", nullptr, L""},
      {control + L"\\ToolboxBitmap32", nullptr, path + L", 1"},
      {control + L"\\MiscStatus\\1", nullptr, L"131473"},
      {control + L"\\TypeLib", nullptr, com::GuidText(LIBID_OleTestControlLib)},
      {control + L"\\Version", nullptr, L"1.0"},
      {TEST_CONTROL_PROGID L"\\CLSID", nullptr, com::GuidText(CLSID_TestControl)},
      {TEST_CONTROL_INDEPENDENT_PROGID L"\\CurVer", nullptr, TEST_CONTROL_PROGID},
      {page + L"\\InprocServer32", nullptr, path},
      {TEST_PAGE_PROGID L"\\CLSID", nullptr, com::GuidText(kTestPageClsid)},
  };
  for (const Entry& entry : entries) {
    EXPECT_EQ(ReadClassesValue(entry.key, entry.name).value_or(L"<missing>"), entry.value)
        << "key " << ::testing::PrintToString(entry.key);
  }
  EXPECT_TRUE(ImplementsBothCategories(CLSID_TestControl));
  EXPECT_FALSE(com::RegisteredTypeLibraryPath(LIBID_OleTestControlLib, 1, 0).empty());
  CLSID fromProgId{};
  EXPECT_EQ(::CLSIDFromProgID(TEST_CONTROL_INDEPENDENT_PROGID, &fromProgId), S_OK);
  EXPECT_EQ(fromProgId, CLSID_TestControl);

  ASSERT_EQ(Regsvr32(L"/s /u"), 0);
  for (const std::wstring& gone :
       {control, page, std::wstring(TEST_CONTROL_PROGID),
        std::wstring(TEST_CONTROL_INDEPENDENT_PROGID), std::wstring(TEST_PAGE_PROGID)}) {
    EXPECT_FALSE(fp::testing::KeyExists(HKEY_CLASSES_ROOT, gone)) << ::testing::PrintToString(gone);
  }
  EXPECT_TRUE(com::RegisteredTypeLibraryPath(LIBID_OleTestControlLib, 1, 0).empty());
  for (const CATID& category : {kSafeForScripting, kSafeForInitializing}) {
    EXPECT_TRUE(fp::testing::KeyExists(HKEY_CLASSES_ROOT,
                                       L"Component Categories\\" + com::GuidText(category)));
  }
}

}  // namespace
}  // namespace fp::ole::testing
