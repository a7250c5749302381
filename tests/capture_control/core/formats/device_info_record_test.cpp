#include "capture_control/core/formats/device_info_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fp {
namespace {

TEST(DeviceInfoRecord, TheFixedRecordPrintsInTheReadOrder) {
  const MOR_DEVICE_INFO record = FixedDeviceInfo();
  EXPECT_EQ(PrintDeviceInfo(record), "1.2.3.4;FA2A077;1;456;789;00-00;123;Morvane;Morvane;5.2.1.3");
  // The layout the key library exchanges.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  EXPECT_EQ(std::memcmp(bytes + 16, "FA2A077", 8), 0);
  EXPECT_EQ(bytes[12] | bytes[13] << 8, 123);
  EXPECT_EQ(std::memcmp(bytes + 104, "1.2.3.4", 8), 0);
}

TEST(DeviceInfoRecord, ALocalRecordTakesTheAidOnlyWhenItHasSevenCharacters) {
  struct Case {
    std::string_view aid;
    std::string_view printedAid;
  };
  for (const Case& c :
       {Case{"FA1234", ""}, Case{"FA12345", "FA12345"}, Case{"FA000000TESTSENSOR", "FA00000"}}) {
    const MOR_DEVICE_INFO record = LocalDeviceInfo({c.aid, "SN-1", 256, 5951, -2});
    EXPECT_EQ(PrintDeviceInfo(record), "5.2.1.3;" + std::string(c.printedAid) +
                                           ";1;256;5951;SN-1;-2;Morvane;Morvane;5.2.1.3")
        << c.aid;
  }
}

TEST(DeviceInfoRecord, FullFieldsAreReadWithinTheirBounds) {
  MOR_DEVICE_INFO record;
  std::memset(&record, 'x', sizeof record);
  record.deviceCode = 7;
  record.productId = 1;
  record.vendorId = 2;
  const std::string printed = PrintDeviceInfo(record);
  EXPECT_EQ(printed, std::string(8, 'x') + ";" + std::string(8, 'x') + ";xx;1;2;" +
                         std::string(56, 'x') + ";7;" + std::string(12, 'x') + ";" +
                         std::string(8, 'x') + ";" + std::string(8, 'x'));
  // A serial longer than its field is cut, and keeps a terminator.
  const MOR_DEVICE_INFO local = LocalDeviceInfo({"", std::string(80, 's'), 0, 0, 0});
  EXPECT_EQ(PrintDeviceInfo(local).find(std::string(55, 's') + ";"), std::size_t(15));
}

}  // namespace
}  // namespace fp
