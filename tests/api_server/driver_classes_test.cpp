#include "api_server/driver_classes.h"

#include <gtest/gtest.h>

namespace fp::api {
namespace {

TEST(DriverClassesTest, KnownClassesHaveTheirResolutionAndOnlyOneKeepsTheSwitch) {
  struct Case {
    Guid driver;
    int dpi;
    bool keepsSwitch;
  };
  const Case cases[] = {
      {{0xA82317DD, 0x7B4E, 0x43D0, {0x88, 0x0C, 0xF2, 0x48, 0x10, 0xBD, 0x0B, 0x8A}}, 700, true},
      {{0x1111437A, 0x1823, 0x49DE, {0xAF, 0x6A, 0xFC, 0x92, 0x06, 0xEB, 0x7E, 0xF6}}, 508, false},
      {{0xCD75D42E, 0xF6C4, 0x486D, {0x99, 0x5B, 0x13, 0x5C, 0x73, 0x0E, 0xCF, 0x38}}, 381, false},
      {{0xF88A9661, 0x2BED, 0x455D, {0x9D, 0x2F, 0x2A, 0x7F, 0x59, 0xFD, 0xA0, 0xC8}}, 363, false},
      // The 700-dpi class but for its last byte, and no class at all.
      {{0xA82317DD, 0x7B4E, 0x43D0, {0x88, 0x0C, 0xF2, 0x48, 0x10, 0xBD, 0x0B, 0x8B}}, 500, false},
      {Guid{}, 500, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SensorDpiByClsid(c.driver), c.dpi) << std::hex << c.driver.data1;
    EXPECT_EQ(KeepsNoAidPrefixSwitch(c.driver), c.keepsSwitch) << std::hex << c.driver.data1;
  }
}

}  // namespace
}  // namespace fp::api
