/*
 * Checks the two text forms of a verification feature by decoding them again. The plain form is
 * one Base64 text with four zero bytes after the feature; the other is a semicolon-separated text
 * whose Base64 item holds the feature alone.
 */
#include "capture_control/core/formats/verification_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/base64.h"
#include "common/text.h"

namespace fp {
namespace {

std::vector<std::uint8_t> Decoded(std::string_view text) {
  std::vector<std::uint8_t> bytes(Base64DecodedRoom(text.size()));
  const int n = Base64DecodeInto(text, bytes);
  EXPECT_GE(n, 0) << text;
  // A failed decode is negative; without the clamp it would turn into a huge size here. The
  // failure is already recorded above.
  bytes.resize(static_cast<std::size_t>(std::max(n, 0)));
  return bytes;
}

std::vector<std::uint8_t> Feature(std::size_t size) {
  std::vector<std::uint8_t> feature(size);
  // Neighbouring bytes differ, so lost or shifted data shows: 1, 8, 15 and so on, wrapping at 256.
  for (std::size_t i = 0; i < size; ++i) feature[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return feature;
}

TEST(VerificationText, PlainFormEncodesTheFeatureAndFourZeroBytes) {
  const std::vector<std::uint8_t> feature = Feature(400);
  std::vector<std::uint8_t> expected = feature;
  expected.insert(expected.end(), 4, 0);
  EXPECT_EQ(Decoded(PlainVerificationText(feature)), expected);
}

TEST(VerificationText, IbFormCarriesTheUserIdAndTheFeatureAlone) {
  const std::vector<std::uint8_t> feature = Feature(400);
  const std::string text = IbVerificationText("abc", feature);
  const std::vector<std::string> items = SplitString(text, ";");
  // Four items, each ended by ";", split into five with an empty last one. The test must stop on
  // another count, since the items are indexed below.
  ASSERT_EQ(items.size(), 5u) << text;
  EXPECT_EQ(items[0], "4.5.0.0");
  EXPECT_EQ(items[1], "VERIFY");
  EXPECT_EQ(items[2], "abc");
  EXPECT_EQ(Decoded(items[3]), feature);
  EXPECT_EQ(items[4], "");
}

}  // namespace
}  // namespace fp
