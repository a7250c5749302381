#include "common/base64.h"

#include <gtest/gtest.h>

#include <vector>

namespace fp {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesWithPadding) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  const Case cases[] = {
      {Bytes("abc"), "YWJj"},
      {{0x00, 0x01}, "AAE="},
      {{0xFF}, "/w=="},
      {{}, ""},
      {{0x00, 0x00, 0x00, 0x00}, "AAAAAA=="},
      {Bytes("foobar"), "Zm9vYmFy"},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64Encode(c.bytes), c.text);
}

TEST(Base64, DecodesAndCountsOnlyWholeBytes) {
  struct Case {
    std::string text;
    int count;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"YWJj", 3, Bytes("abc")},        {"/w==", 1, {0xFF}}, {"AAE=", 2, {0x00, 0x01}},
      {"AAE=YWJj", 2, {0x00, 0x01}},  // the first group with padding is the last one read
      {"Zm9vYmFy", 6, Bytes("foobar")},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out(Base64DecodedRoom(c.text.size()), 0xEE);
    ASSERT_EQ(Base64DecodeInto(c.text, out), c.count) << c.text;
    EXPECT_EQ(std::vector(out.begin(), out.begin() + c.count), c.bytes) << c.text;
  }
}

TEST(Base64, RefusesMalformedTextsAndClearsTheFirstByte) {
  for (const std::string_view text : {"YWJ", "", "YW*j", "YWJjYW\x01j", "=AAA"}) {
    std::vector<std::uint8_t> out(Base64DecodedRoom(text.size()) + 1, 0xEE);
    EXPECT_EQ(Base64DecodeInto(text, out), -1) << text;
    EXPECT_EQ(out[0], 0) << text;
  }
}

TEST(Base64, RefusesAnOutputThatIsTooSmall) {
  std::vector<std::uint8_t> out(3, 0xEE);
  EXPECT_EQ(Base64DecodeInto("YWJj", out), -1);
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::vector<std::uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  for (std::size_t n = 1; n <= bytes.size(); n += 37) {
    const std::span<const std::uint8_t> part(bytes.data(), n);
    const std::string text = Base64Encode(part);
    std::vector<std::uint8_t> out(Base64DecodedRoom(text.size()));
    ASSERT_EQ(Base64DecodeInto(text, out), static_cast<int>(n));
    EXPECT_TRUE(std::equal(part.begin(), part.end(), out.begin()));
    EXPECT_EQ(out[n], 0);
  }
}

}  // namespace
}  // namespace fp
