#include "capture_control/core/formats/id_card_template.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "capture_control/core/formats/format_codes.h"
#include "common/base64.h"

namespace fp {
namespace {

struct CardMinutia {
  int x, y, degrees;
};
struct CardPoint {
  int x, y;
};

// A card template as a card reader gives it.
std::vector<std::uint8_t> CardTemplate(const std::vector<CardMinutia>& minutiae,
                                       const std::array<CardPoint, 3>& singular = {},
                                       int count = -1) {
  std::vector<std::uint8_t> card(31 + 4 * minutiae.size(), 0);
  card[0] = 'C';
  card[2] = 0x21;
  card[4] = 1;
  card[5] = 0x22;
  card[6] = 0x23;
  card[19] = static_cast<std::uint8_t>(count < 0 ? static_cast<int>(minutiae.size()) : count);
  for (std::size_t s = 0; s < 3; ++s) {
    card[22 + 3 * s] = static_cast<std::uint8_t>(singular[s].x);
    card[23 + 3 * s] = static_cast<std::uint8_t>(singular[s].y & 0xFF);
    card[24 + 3 * s] = static_cast<std::uint8_t>(0xFE | singular[s].y >> 8);  // 7 unread bits
  }
  for (std::size_t i = 0; i < minutiae.size(); ++i) {
    const CardMinutia& m = minutiae[i];
    const std::uint32_t word = static_cast<std::uint32_t>(m.x) | (m.y & 0xFF) << 8 |
                               (m.degrees & 0xFF) << 16 | (m.y >> 8) << 24 |
                               (m.degrees >> 8) << 25 | 0xFCu << 24;  // bits 26-31 unread
    for (int b = 0; b < 4; ++b) card[31 + 4 * i + b] = static_cast<std::uint8_t>(word >> 8 * b);
  }
  return card;
}

struct Converted {
  std::array<std::uint8_t, kIdCardRecordSize> record{};
  std::span<const std::uint8_t> Block() const {
    return std::span(record).subspan(kIdCardBlockOffset, std::size_t{record[41]} << 8 | record[42]);
  }
  std::uint32_t Word(std::size_t at) const {
    const auto b = Block();
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  }
  int MinutiaWords() const { return Block()[5] | Block()[6] << 8; }
};

Converted Convert(const std::vector<std::uint8_t>& card) {
  Converted out;
  EXPECT_EQ(ConvertIdCardTemplate(card, out.record), kIdCardConverted);
  return out;
}

TEST(IdCardTemplate, Crc8HasTheStandardCheckValue) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), 0xBC);
}

TEST(IdCardTemplate, WritesTheRecordAroundTheBlock) {
  const Converted out = Convert(CardTemplate({{7, 3, 0}, {5, 9, 90}}));
  const std::vector<std::uint8_t> header(out.record.begin(), out.record.begin() + 9);
  EXPECT_EQ(header, (std::vector<std::uint8_t>{'A', 'U', 'F', 0x12, 0x11, 0x20, 0x21, 0x22, 0x23}));
  for (std::size_t i = 9; i < 39; ++i) EXPECT_EQ(out.record[i], 0xFF) << i;
  EXPECT_EQ(out.record[39], 2);
  EXPECT_EQ(out.record[40], 0);
  // Without singular points: flags 0, no count byte after the words.
  ASSERT_EQ(out.Block().size(), 7u + 4 * 2);
  EXPECT_EQ(out.Block()[0], 0);
  for (std::size_t i = kIdCardBlockOffset + out.Block().size(); i < 511; ++i) {
    EXPECT_EQ(out.record[i], 0) << i;
  }
  EXPECT_EQ(out.record[511], Crc8(std::span(out.record).first(511)));
  // Origin (5, 3); the minutiae relative to it.
  EXPECT_EQ(out.Word(7), 2u << 21 | 0u << 10 | 0);
  EXPECT_EQ(out.Word(11), 0u << 21 | 6u << 10 | 180);
}

TEST(IdCardTemplate, OriginIsStoredOffsetBy2048) {
  const Converted out = Convert(CardTemplate({{5, 0, 0}, {9, 300, 0}}));
  EXPECT_EQ(out.Block()[2], 0x00);
  EXPECT_EQ(out.Block()[3], 0x58);
  EXPECT_EQ(out.Block()[4], 0x80);
  EXPECT_EQ(out.Word(11), 4u << 21 | 300u << 10);
}

TEST(IdCardTemplate, AnglesTurnTheOtherWayIn240Steps) {
  const struct {
    int degrees, angle;
  } cases[] = {{0, 0}, {90, 180}, {1, 239}, {2, 239}, {3, 238}, {359, 1}, {360, 0}, {511, 0x9B}};
  for (const auto& c : cases) {
    const Converted out = Convert(CardTemplate({{0, 0, c.degrees}}));
    EXPECT_EQ(out.Word(7) & 0x3FF, static_cast<std::uint32_t>(c.angle)) << c.degrees;
  }
}

TEST(IdCardTemplate, ReadsAtMost120AndWritesAtMost80Minutiae) {
  std::vector<CardMinutia> minutiae;
  for (int i = 0; i < 200; ++i) minutiae.push_back({i, 2 * i, 0});
  const Converted out = Convert(CardTemplate(minutiae));
  EXPECT_EQ(out.record[39], 120);
  ASSERT_EQ(out.MinutiaWords(), 80);
  EXPECT_EQ(out.Word(7 + 4 * 79), 79u << 21 | 158u << 10);

  // Bytes past the given template read as 0: a count of 200 with one minutia still converts.
  const Converted cut = Convert(CardTemplate({{4, 4, 0}}, {}, 200));
  EXPECT_EQ(cut.record[39], 120);
  EXPECT_EQ(cut.Word(7), 4u << 21 | 4u << 10);  // the origin is (0, 0), from the missing ones
}

TEST(IdCardTemplate, SingularPointsComeAfterTheMinutiae) {
  const Converted out = Convert(CardTemplate({{20, 320, 0}}, {{{0, 0}, {10, 300}, {0, 0}}}));
  EXPECT_EQ(out.record[40], 1);
  EXPECT_EQ(out.Block()[0], 2);
  ASSERT_EQ(out.Block().size(), 8u + 4 * 1 + 4 * 1);
  EXPECT_EQ(out.Word(7), 10u << 21 | 20u << 10);
  EXPECT_EQ(out.Block()[11], 1);  // k
  EXPECT_EQ(out.Word(12), 1u << 8);
}

TEST(IdCardTemplate, RefusesOtherTemplatesAndLeavesTheRecord) {
  std::vector<std::uint8_t> mark = CardTemplate({{1, 1, 1}}), version = mark, none = mark;
  mark[0] = 'D';
  version[4] = 2;
  none[19] = 0;
  const struct {
    std::vector<std::uint8_t> card;
    int code;
  } cases[] = {{mark, kIdCardBadMark},
               {version, kIdCardBadVersion},
               {none, kIdCardNoMinutiae},
               {{}, kIdCardBadMark}};
  for (const auto& c : cases) {
    std::array<std::uint8_t, kIdCardRecordSize> record;
    record.fill(0x5A);
    EXPECT_EQ(ConvertIdCardTemplate(c.card, record), c.code);
    for (const std::uint8_t b : record) ASSERT_EQ(b, 0x5A);
  }
}

TEST(IdCardTemplate, TextConversionAnswersTheBlockOrACode) {
  const std::vector<std::uint8_t> card = CardTemplate({{7, 3, 0}, {5, 9, 90}});
  const Converted out = Convert(card);
  EXPECT_EQ(ConvertIdCardText(Base64Encode(card)), Base64Encode(out.Block()));

  std::vector<std::uint8_t> bad = card;
  bad[4] = 0;
  std::vector<std::uint8_t> longest = card, tooLong = card;
  longest.resize(1398);
  tooLong.resize(1401);
  const struct {
    std::string text, answer;
  } cases[] = {
      {"", "-410"},
      {Base64Encode(card).substr(1), "-410"},
      {"Q@==", "-410"},
      {Base64Encode(tooLong), "-410"},
      {Base64Encode(longest), Base64Encode(out.Block())},
      {Base64Encode(bad), "-440"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertIdCardText(c.text), c.answer) << c.text.size();
}

}  // namespace
}  // namespace fp
