// The finger data block of an enrolment: a count byte, then for each changed finger in ascending
// finger code its code byte (1 to 10), its type byte and, for types with data, a 16-bit
// little-endian length and the template bytes. The page receives it as base64 or upper-case hex.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/finger_codes.h"

namespace fp {

inline constexpr std::uint8_t kEntryNewTemplate = 1;  // a template for a finger not enrolled before
inline constexpr std::uint8_t kEntryDeleted = 2;      // an enrolled finger that the user deleted
inline constexpr std::uint8_t kEntryReEnrolled = 3;   // a new template for an enrolled finger
inline constexpr std::size_t kMaxTemplateLength = 3000;

// One finger record of the enrolment, as the block reads it.
struct EnrolmentFingerSlot {
  bool changed = false;                    // changed since the finger list was applied
  bool enrolled = false;                   // enrolled before this enrolment
  bool hasData = false;                    // a template arrived
  int dataLength = 0;                      // as the server reported it
  std::span<const std::uint8_t> buffer{};  // the record's whole buffer; the template is its head
};

// The block of the changed fingers; slots[i] holds finger code i + 1. A finger with data gives an
// entry of type 1 (3 when it was enrolled), an enrolled one without data an entry of type 2.
// A finger whose length does not fit its buffer or kMaxTemplateLength gives no entry, since its
// bytes were never stored. Empty when no finger gives an entry; the count byte counts entries.
std::vector<std::uint8_t> BuildFingerDataBlock(
    std::span<const EnrolmentFingerSlot, kFingerCount> slots);

}  // namespace fp
