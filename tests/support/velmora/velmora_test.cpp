#include "support/velmora/velmora.h"

#include "platform/com/registration.h"
#include "platform/win32/registry.h"
#include "tests/support/present_device.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fp {
namespace {

// Identifiers that exist only in these tests.
const GUID kDriverA = {
    0x5d1b7c30, 0x8e2a, 0x4c11, {0x9a, 0x01, 0x31, 0x6e, 0x2b, 0x44, 0x70, 0x01}};
const GUID kDriverB = {
    0x5d1b7c30, 0x8e2a, 0x4c11, {0x9a, 0x01, 0x31, 0x6e, 0x2b, 0x44, 0x70, 0x02}};
const GUID kInterface = {
    0x5d1b7c30, 0x8e2a, 0x4c11, {0x9a, 0x01, 0x31, 0x6e, 0x2b, 0x44, 0x7f, 0x01}};

class VelmoraTest : public ::testing::Test {
 protected:
  // The records of this test's drivers; other registrations of the machine are left alone.
  std::vector<SensorInfo> Enumerate() {
    const int count = EnumSensorCOMs(nullptr);
    std::vector<SensorInfo> records(std::size_t(count > 0 ? count : 0));
    EXPECT_EQ(EnumSensorCOMs(records.data()), count);
    std::erase_if(records, [](const SensorInfo& info) {
      return info.clsid != kDriverA && info.clsid != kDriverB;
    });
    return records;
  }
};

TEST_F(VelmoraTest, EnumeratesRegistrationsAndTellsWhichArePlugged) {
  const testing::ScopedRegistration a(
      testing::MakeRegistration(kDriverA, 71, 3, L"SensorA", &kInterface, 0x173F, 0x070E));
  const testing::ScopedRegistration b(
      testing::MakeRegistration(kDriverB, 72, 1, L"SensorB", &kInterface, 0x173F, 0x070F));
  ASSERT_TRUE(a.written() && b.written());
  ASSERT_TRUE(testing::SetDevicePresent(kInterface, 0x173F, 0x070E, 1, true));
  ASSERT_TRUE(testing::SetDevicePresent(kInterface, 0x173F, 0x070F, 1, false));

  std::vector<SensorInfo> records = Enumerate();
  ASSERT_EQ(records.size(), 2u);
  for (const SensorInfo& info : records) {
    const bool isA = info.clsid == kDriverA;
    EXPECT_TRUE(isA || info.clsid == kDriverB);
    EXPECT_EQ(std::wstring(info.clsidText), com::GuidText(info.clsid));
    EXPECT_EQ(info.deviceCode, isA ? 71u : 72u);
    EXPECT_EQ(info.bootPriority, isA ? 3u : 1u);
    EXPECT_EQ(info.imgWidth, 256u);
    EXPECT_EQ(info.imgHeight, 288u);
    EXPECT_EQ(info.devicePid, isA ? 0x070Eu : 0x070Fu);
    EXPECT_EQ(info.present, 0u);
  }
  int last = -1;
  EXPECT_EQ(EnumExistedDeviceComs(records.data(), 2, &last), 1);
  for (const SensorInfo& info : records) EXPECT_EQ(info.present != 0, info.clsid == kDriverA);

  ASSERT_TRUE(testing::SetDevicePresent(kInterface, 0x173F, 0x070E, 1, false));
  EXPECT_EQ(EnumExistedDeviceComs(records.data(), 2, &last), 0);
}

// A driver registers between the count and the fill, and another thread enumerates meanwhile:
// the fill keeps to the count its own caller was given.
TEST_F(VelmoraTest, FillsNoMoreThanItsThreadsLastCountAndRepeatsAMissingNumber) {
  const testing::ScopedRegistration a(
      testing::MakeRegistration(kDriverA, 71, 3, L"SensorA", &kInterface, 0x173F, 0x070E));
  const int announced = EnumSensorCOMs(nullptr);
  ASSERT_GE(announced, 1);
  const testing::ScopedRegistration b(
      testing::MakeRegistration(kDriverB, 72, 1, L"SensorB", &kInterface, 0x173F, 0x070F));
  int toldOther = 0;
  std::thread other([&toldOther] {
    toldOther = EnumSensorCOMs(nullptr);
    std::vector<SensorInfo> records(std::size_t(toldOther > 0 ? toldOther : 0));
    EXPECT_EQ(EnumSensorCOMs(records.data()), toldOther);
  });
  other.join();
  ASSERT_EQ(toldOther, announced + 1);
  // Room for what this caller was told, and one record more that must stay untouched.
  std::vector<SensorInfo> records(std::size_t(announced) + 1);
  EXPECT_EQ(EnumSensorCOMs(records.data()), announced);
  EXPECT_EQ(records.back().clsid, GUID{}) << "a record was filled past the caller's room";

  win32::UniqueRegKey key;
  ASSERT_EQ(win32::OpenKey(HKEY_LOCAL_MACHINE,
                           std::wstring(sensor::kSensorClsidRoot) + L"\\" + com::GuidText(kDriverA),
                           key, KEY_SET_VALUE),
            ERROR_SUCCESS);
  RegDeleteValueW(key.get(), L"imgHeight");
  for (const SensorInfo& info : Enumerate()) {
    if (info.clsid == kDriverA) {
      EXPECT_EQ(info.imgHeight, info.imgWidth);
    }
  }
}

TEST_F(VelmoraTest, AnswersTheDriverAndNameOfADeviceCode) {
  const testing::ScopedRegistration a(
      testing::MakeRegistration(kDriverA, 71, 3, L"SensorA", &kInterface, 0x173F, 0x070E));
  WCHAR text[256] = {};
  EXPECT_EQ(GetDeviceClsidWithCode(71, text, sizeof text), 0);
  EXPECT_EQ(std::wstring(text), com::GuidText(kDriverA));
  EXPECT_EQ(GetDeviceNameWithCode(71, text, sizeof text), 0);
  EXPECT_EQ(std::wstring(text), L"SensorA");
  EXPECT_EQ(GetDeviceNameWithCode(71, text, 14), VELMORA_ERR_ROOM);  // 7 characters need 16 bytes
  EXPECT_EQ(GetDeviceClsidWithCode(73, text, sizeof text), VELMORA_ERR_NOT_FOUND);
  EXPECT_EQ(GetDeviceNameWithCode(-1, text, sizeof text), VELMORA_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace fp
