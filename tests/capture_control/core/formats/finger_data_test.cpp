#include "capture_control/core/formats/finger_data_block.h"
#include "capture_control/core/formats/finger_data_parser.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "capture_control/core/formats/format_codes.h"
#include "common/hex.h"

namespace fp {
namespace {

using Slots = std::array<EnrolmentFingerSlot, kFingerCount>;

EnrolmentFingerSlot WithData(std::span<const std::uint8_t> buffer, int length, bool enrolled) {
  return {.changed = true,
          .enrolled = enrolled,
          .hasData = true,
          .dataLength = length,
          .buffer = buffer};
}

TEST(FingerDataBlock, HoldsOneEntryPerChangedFingerInCodeOrder) {
  const std::vector<std::uint8_t> r2 = {0x10, 0x20, 0x30}, r1(3000, 0xAB);
  Slots slots{};
  slots[1] = WithData(r2, 3, false);                // R2 new
  slots[5] = {.changed = true, .enrolled = true};   // L1 deleted
  slots[9] = {.changed = false, .enrolled = true};  // L5 unchanged
  EXPECT_EQ(BuildFingerDataBlock(slots), (std::vector<std::uint8_t>{0x02, 0x02, 0x01, 0x03, 0x00,
                                                                    0x10, 0x20, 0x30, 0x06, 0x02}));

  slots = {};
  slots[0] = WithData(r1, 3000, true);  // R1 re-enrolled, the longest template
  const std::vector<std::uint8_t> block = BuildFingerDataBlock(slots);
  ASSERT_EQ(block.size(), 5u + 3000u);
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 5),
            (std::vector<std::uint8_t>{0x01, 0x01, 0x03, 0xB8, 0x0B}));
}

TEST(FingerDataBlock, CountsOnlyFingersThatGiveAnEntry) {
  const std::vector<std::uint8_t> buffer(3000, 0x11);
  Slots slots{};
  slots[2] = {.changed = true};              // captured, then deleted before it counted
  slots[3] = WithData(buffer, 3001, false);  // a length the record could not store
  slots[4] = WithData(buffer, -1, true);
  EXPECT_TRUE(BuildFingerDataBlock(slots).empty());
  slots[7] = WithData(buffer, 2, false);
  EXPECT_EQ(BuildFingerDataBlock(slots),
            (std::vector<std::uint8_t>{0x01, 0x08, 0x01, 0x02, 0x00, 0x11, 0x11}));
  EXPECT_TRUE(BuildFingerDataBlock(Slots{}).empty());
}

TEST(FingerDataParser, ReadsEntriesLeniently) {
  struct Case {
    std::string text;
    int result;
    std::vector<OcxTemplateEntry> entries;
  };
  const Case cases[] = {
      {"00", kFingerDataParsed, {}},
      {"0B", kFingerDataTooManyEntries, {}},
      {"0", kFingerDataTooShort, {}},
      {"0103020001AB", kFingerDataParsed, {{3, 2, 0, ""}}},
      {"010101020012AB", kFingerDataParsed, {{1, 1, 2, "12AB"}}},
      {"010C09010012FF", kFingerDataParsed, {{12, 9, 1, "12"}}},  // kept as written
      {"020101020012AB", kFingerDataTooShort, {{1, 1, 2, "12AB"}}},
      {"02010102001234"
       "0301",
       kFingerDataTooShort,
       {{1, 1, 2, "1234"}}},
      {"010101030012AB", kFingerDataTooShort, {}},                 // data cut short
      {"0101010200", kFingerDataTooShort, {}},                     // length cut short
      {"01010102001a2b", kFingerDataParsed, {{1, 1, 2, "1a2b"}}},  // data as it stood
  };
  for (const Case& c : cases) {
    CParseFingerData parser;
    EXPECT_EQ(parser.Parse(c.text), c.result) << c.text;
    ASSERT_EQ(parser.Entries().size(), c.entries.size()) << c.text;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      const OcxTemplateEntry& got = parser.Entries()[i];
      const OcxTemplateEntry& want = c.entries[i];
      EXPECT_EQ(got.position, want.position) << c.text;
      EXPECT_EQ(got.type, want.type) << c.text;
      EXPECT_EQ(got.length, want.length) << c.text;
      EXPECT_EQ(parser.GetEntryData(i), want.data) << c.text;
    }
    EXPECT_EQ(parser.GetEntryData(10), "");
  }
}

TEST(FingerDataParser, ReadsBackTheBlockThatTheCoreWrites) {
  std::vector<std::vector<std::uint8_t>> templates;
  Slots slots{};
  for (int i = 0; i < kFingerCount; ++i) {
    templates.emplace_back(static_cast<std::size_t>(100 * i + 1), static_cast<std::uint8_t>(i));
  }
  for (int i = 0; i < kFingerCount; ++i) {
    const auto& t = templates[static_cast<std::size_t>(i)];
    slots[static_cast<std::size_t>(i)] =
        i == 4 ? EnrolmentFingerSlot{.changed = true, .enrolled = true}
               : WithData(t, static_cast<int>(t.size()), i % 2 == 0);
  }
  CParseFingerData parser;
  ASSERT_EQ(parser.Parse(HexEncode(BuildFingerDataBlock(slots))), kFingerDataParsed);
  ASSERT_EQ(parser.Count(), kFingerCount);
  for (int i = 0; i < kFingerCount; ++i) {
    const OcxTemplateEntry& entry = parser.Entries()[static_cast<std::size_t>(i)];
    const auto& t = templates[static_cast<std::size_t>(i)];
    EXPECT_EQ(entry.position, i + 1);
    if (i == 4) {
      EXPECT_EQ(entry.type, kEntryDeleted);
      EXPECT_EQ(entry.data, "");
    } else {
      EXPECT_EQ(entry.type, i % 2 == 0 ? kEntryReEnrolled : kEntryNewTemplate);
      EXPECT_EQ(entry.length, t.size());
      EXPECT_EQ(entry.data, HexEncode(t));
    }
  }
}

}  // namespace
}  // namespace fp
