#include "common/hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace fp {
namespace {

TEST(Hex, EncodesUpperCase) {
  const std::vector<std::uint8_t> bytes = {0x00, 0xAB, 0x7F, 0x10};
  EXPECT_EQ(HexEncode(bytes), "00AB7F10");
  EXPECT_EQ(HexEncode({}), "");
}

TEST(Hex, DecodeStopsAByteAtTheFirstOtherCharacter) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"00AB7F", {0x00, 0xAB, 0x7F}},
      {"4a", {0x04}},         // lower case ends the byte
      {"x1", {0x00}},         // so does anything else, at once
      {"AB1", {0xAB, 0x01}},  // the end of the text ends it too
      {"", {0x00, 0x00}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out(c.bytes.size(), 0xEE);
    HexDecode(c.text, out);
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

TEST(Hex, RecognisesUpperHexText) {
  EXPECT_TRUE(IsUpperHexText("00AB7F"));
  for (const std::string_view text : {"", "ABC", "ab", "0G", "A B "}) {
    EXPECT_FALSE(IsUpperHexText(text)) << text;
  }
}

}  // namespace
}  // namespace fp
