#include "capture_control/core/formats/finger_data_block.h"

namespace fp {

std::vector<std::uint8_t> BuildFingerDataBlock(
    std::span<const EnrolmentFingerSlot, kFingerCount> slots) {
  std::vector<std::uint8_t> block = {0};
  std::uint8_t count = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const EnrolmentFingerSlot& slot = slots[i];
    if (!slot.changed) continue;
    const auto code = static_cast<std::uint8_t>(i + 1);
    if (slot.hasData) {
      const auto length = static_cast<std::size_t>(slot.dataLength);
      if (slot.dataLength < 0 || length > slot.buffer.size() || length > kMaxTemplateLength) {
        continue;
      }
      block.push_back(code);
      block.push_back(slot.enrolled ? kEntryReEnrolled : kEntryNewTemplate);
      block.push_back(static_cast<std::uint8_t>(length & 0xFF));
      block.push_back(static_cast<std::uint8_t>(length >> 8));
      block.insert(block.end(), slot.buffer.begin(), slot.buffer.begin() + slot.dataLength);
    } else if (slot.enrolled) {
      block.push_back(code);
      block.push_back(kEntryDeleted);
    } else {
      continue;  // a new template that was deleted again: nothing to tell
    }
    ++count;
  }
  if (count == 0) return {};
  block[0] = count;
  return block;
}

}  // namespace fp
