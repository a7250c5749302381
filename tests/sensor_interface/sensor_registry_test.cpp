// The sensor registry layout: what the writer leaves is what the reader finds.
#include "platform/com/registration.h"
#include "platform/win32/registry.h"
#include "sensor_interface/sensor_registry.h"
#include "tests/testing/registry_checks.h"

#include <gtest/gtest.h>

namespace fp::sensor {
namespace {

// A driver class of no product, so that the test never touches a real registration.
constexpr CLSID kTestDriver = {
    0x5d1c0b9e, 0x2f7a, 0x4e3b, {0x9a, 0x61, 0x0c, 0x88, 0x42, 0x17, 0xd3, 0x5e}};
constexpr DWORD kTestDeviceCode = 97;

SensorRegistration TestEntry() {
  return {kTestDriver,
          256,
          288,
          0x1234,
          0x5678,
          1,
          7,
          3,
          kTestDeviceCode,
          L"Test sensor",
          L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
          200,
          std::nullopt};
}

std::wstring DriverKey() {
  return std::wstring(kSensorClsidRoot) + L"\\" + com::GuidText(kTestDriver);
}

class SensorRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(DeleteSensorRegistration(kTestDriver, kTestDeviceCode), ERROR_SUCCESS);
  }
};

TEST_F(SensorRegistryTest, WrittenEntriesReadBackAndTextsCarryNoTerminator) {
  const SensorRegistration entry = TestEntry();
  ASSERT_EQ(WriteSensorRegistration(entry), ERROR_SUCCESS);
  EXPECT_TRUE(SensorRegistrationMatches(entry));

  const auto values = ReadSensorKey(com::GuidText(kTestDriver));
  ASSERT_TRUE(values);
  const DWORD numbers[] = {256, 288, 0x1234, 0x5678, 1, 7, 3, kTestDeviceCode};
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(values->numbers[i], numbers[i]);
  EXPECT_EQ(values->devType, 200u);
  EXPECT_EQ(values->verticalFlip, std::nullopt);
  EXPECT_EQ(ReadDeviceCodeDriver(kTestDeviceCode), com::GuidText(kTestDriver));
  const auto names = ReadSensorKeyNames();
  ASSERT_TRUE(names);
  EXPECT_NE(std::find(names->begin(), names->end(), com::GuidText(kTestDriver)), names->end());

  win32::UniqueRegKey key;
  ASSERT_EQ(win32::OpenKey(HKEY_LOCAL_MACHINE, DriverKey(), key), ERROR_SUCCESS);
  for (const auto& [name, text] :
       {std::pair{L"product", entry.product}, std::pair{L"deviceclsid", entry.deviceClsid}}) {
    DWORD size = 0;
    ASSERT_EQ(::RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, text.size() * sizeof(wchar_t)) << name;
  }
}

TEST_F(SensorRegistryTest, DeletingLeavesTheParentsAndSpoilsNoMatch) {
  ASSERT_EQ(WriteSensorRegistration(TestEntry()), ERROR_SUCCESS);
  ASSERT_EQ(DeleteSensorRegistration(kTestDriver, kTestDeviceCode), ERROR_SUCCESS);
  EXPECT_FALSE(ReadSensorKey(com::GuidText(kTestDriver)));
  EXPECT_FALSE(ReadDeviceCodeDriver(kTestDeviceCode));
  EXPECT_FALSE(SensorRegistrationMatches(TestEntry()));
  EXPECT_TRUE(fp::testing::KeyExists(HKEY_LOCAL_MACHINE, kSensorClsidRoot));
  EXPECT_TRUE(fp::testing::KeyExists(HKEY_LOCAL_MACHINE, kSensorDeviceCodeRoot));

  // A key with values that differ from the entry does not count as that entry.
  SensorRegistration other = TestEntry();
  other.bootPriority = 4;
  ASSERT_EQ(WriteSensorRegistration(other), ERROR_SUCCESS);
  EXPECT_FALSE(SensorRegistrationMatches(TestEntry()));
}

}  // namespace
}  // namespace fp::sensor
