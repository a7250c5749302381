/*
 * Checks how finger records for a package are made from captured data. For an enrolment, the
 * finger slots are packed into a binary block, written as hex and parsed back into records; for a
 * verification, a single record is made straight from the feature bytes.
 */
#include "capture_control/core/formats/package_fingers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "capture_control/core/formats/finger_data_block.h"
#include "common/hex.h"

namespace fp {
namespace {

TEST(PackageFingers, OneRecordPerBlockEntryNamedByFingerCode) {
  const std::vector<std::uint8_t> r2 = {0x10, 0x20, 0x30}, l5 = {0xFF};
  std::array<EnrolmentFingerSlot, kFingerCount> slots{};
  // Slot index plus one is the finger code, so index 1 is R2, 5 is L1 and 9 is L5. Untouched slots
  // give no record.
  slots[1] = {.changed = true, .hasData = true, .dataLength = 3, .buffer = r2};
  slots[5] = {.changed = true, .enrolled = true};
  slots[9] = {.changed = true, .enrolled = true, .hasData = true, .dataLength = 1, .buffer = l5};
  // The type follows from the slot: new data is 1, an enrolled finger changed without data is 2
  // (deleted), and an enrolled finger with new data is 3.
  const std::vector<Finger_CurVersion> expected = {
      {"R2", 1, 3, "102030"}, {"L1", 2, 0, ""}, {"L5", 3, 1, "FF"}};
  EXPECT_EQ(RegistrationFingers(HexEncode(BuildFingerDataBlock(slots))), expected);
}

TEST(PackageFingers, NoRecordsFromABlockThatDoesNotParseOrIsEmpty) {
  // The first byte counts the entries. "0201010200" promises two data bytes that do not follow,
  // and "020101020012AB" holds one whole entry where two are announced; neither yields a partial
  // list.
  for (const std::string_view block : {"", "00", "0B", "0201010200", "020101020012AB"}) {
    EXPECT_TRUE(RegistrationFingers(block).empty()) << block;
  }
  // Finger code 0B is 11, past the ten fingers: the record is kept, with an empty label.
  const std::vector<Finger_CurVersion> outside = {{"", 1, 1, "AB"}};
  EXPECT_EQ(RegistrationFingers("010B010100AB"), outside);
}

TEST(PackageFingers, VerificationRecordIsR1WithTypeZero) {
  // The leading zero byte must stay as "00" in the hex text.
  const std::vector<std::uint8_t> feature = {0x00, 0xAB, 0x7F};
  EXPECT_EQ(VerificationFinger(feature), (Finger_CurVersion{"R1", 0, 3, "00AB7F"}));
}

}  // namespace
}  // namespace fp
