#include "capture_control/core/formats/finger_data_parser.h"

#include <span>

#include "capture_control/core/formats/finger_data_block.h"
#include "capture_control/core/formats/format_codes.h"
#include "common/hex.h"

namespace fp {
namespace {

constexpr std::size_t kMaxEntries = 10;
constexpr std::size_t kHeaderChars = 4;        // position and type
constexpr std::size_t kLengthHeaderChars = 8;  // position, type and the 16-bit length

std::uint8_t ByteAt(std::string_view text, std::size_t at) {
  std::uint8_t value = 0;
  HexDecode(text.substr(at, 2), std::span(&value, 1));
  return value;
}

}  // namespace

int CParseFingerData::Parse(std::string_view hexText) {
  m_entries.clear();
  if (hexText.size() < 2) return kFingerDataTooShort;
  m_count = ByteAt(hexText, 0);
  if (m_count > kMaxEntries) return kFingerDataTooManyEntries;

  std::string_view rest = hexText.substr(2);
  for (std::size_t i = 0; i < m_count; ++i) {
    if (rest.size() < kHeaderChars) return kFingerDataTooShort;
    OcxTemplateEntry entry;
    entry.position = ByteAt(rest, 0);
    entry.type = ByteAt(rest, 2);
    if (entry.type == kEntryDeleted) {
      m_entries.push_back(std::move(entry));
      rest.remove_prefix(kHeaderChars);
      continue;
    }
    if (rest.size() < kLengthHeaderChars) return kFingerDataTooShort;
    entry.length = static_cast<std::uint16_t>(ByteAt(rest, 4) | ByteAt(rest, 6) << 8);
    const std::size_t dataChars = 2 * std::size_t{entry.length};
    // A template cut short is not handed on as if it were whole.
    if (rest.size() - kLengthHeaderChars < dataChars) return kFingerDataTooShort;
    entry.data = std::string(rest.substr(kLengthHeaderChars, dataChars));
    m_entries.push_back(std::move(entry));
    rest.remove_prefix(kLengthHeaderChars + dataChars);
  }
  return kFingerDataParsed;
}

std::string CParseFingerData::GetEntryData(std::size_t index) const {
  return index < m_entries.size() ? m_entries[index].data : std::string();
}

}  // namespace fp
