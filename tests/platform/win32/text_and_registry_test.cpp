#include "platform/win32/registry.h"
#include "platform/win32/text_conversion.h"
#include "tests/testing/registry_checks.h"

#include <gtest/gtest.h>

namespace fp::win32 {
namespace {

TEST(TextConversion, RoundTripsThroughEachCodePage) {
  struct Case {
    std::wstring wide;
    UINT codePage;
    std::string narrow;
  } const cases[] = {
      {L"", CP_UTF8, ""},
      {L"Plindev", CP_UTF8, "Plindev"},
      {L"\x65B9\x6CD5", CP_UTF8, "\xE6\x96\xB9\xE6\xB3\x95"},  // 方法
      {L"\x65B9\x6CD5", 936, "\xB7\xBD\xB7\xA8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToNarrow(c.wide, c.codePage), c.narrow);
    EXPECT_EQ(ToWide(c.narrow, c.codePage), c.wide);
  }
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteTree(HKEY_CURRENT_USER, kPath);
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, kPath, key_), ERROR_SUCCESS);
  }
  void TearDown() override {
    key_.reset();
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, kPath), ERROR_SUCCESS);
    EXPECT_FALSE(fp::testing::KeyExists(HKEY_CURRENT_USER, kPath));
  }
  static constexpr const wchar_t* kPath = L"Software\\FpPlatformTest";
  UniqueRegKey key_;
};

TEST_F(RegistryTest, UnterminatedTextsHaveTwoBytesPerCharacterAndReadBack) {
  ASSERT_EQ(SetStringUnterminated(key_.get(), L"bare", L"Hask06"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key_.get(), L"terminated", L"Hask06"), ERROR_SUCCESS);
  DWORD bareSize = 0;
  DWORD terminatedSize = 0;
  ::RegQueryValueExW(key_.get(), L"bare", nullptr, nullptr, nullptr, &bareSize);
  ::RegQueryValueExW(key_.get(), L"terminated", nullptr, nullptr, nullptr, &terminatedSize);
  EXPECT_EQ(bareSize, 12u);
  EXPECT_EQ(terminatedSize, 14u);
  EXPECT_EQ(ReadString(key_.get(), L"bare"), L"Hask06");
  EXPECT_EQ(ReadString(key_.get(), L"terminated"), L"Hask06");
  EXPECT_EQ(ReadString(key_.get(), L"missing"), std::nullopt);
}

TEST_F(RegistryTest, NumbersAndNames) {
  ASSERT_EQ(SetDword(key_.get(), L"second", 2), ERROR_SUCCESS);
  ASSERT_EQ(SetStringUnterminated(key_.get(), L"text", L"x"), ERROR_SUCCESS);
  EXPECT_EQ(ReadDword(key_.get(), L"second"), 2u);
  EXPECT_EQ(ReadDword(key_.get(), L"text"), std::nullopt);  // wrong type
  UniqueRegKey child;
  ASSERT_EQ(CreateKey(key_.get(), L"child\\grandchild", child), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(key_.get()), std::vector<std::wstring>{L"child"});
}

}  // namespace
}  // namespace fp::win32
