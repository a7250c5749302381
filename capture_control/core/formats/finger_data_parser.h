// The capture control's reader of its own finger data block in upper-case hexadecimal. It is
// lenient where the server's reader is strict: a count of 0 and any type byte other than 2 (read
// as a type with data) pass, and positions are kept as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

struct OcxTemplateEntry {
  std::uint8_t position = 0;  // finger code as written, 1 to 10 for R1 to L5
  std::uint8_t type = 0;      // as written
  std::uint16_t length = 0;   // data bytes; 0 for type 2
  std::string data;           // the data as it stood in the text: 2 * length hex characters
};

class CParseFingerData {
 public:
  // kFingerDataParsed; kFingerDataTooShort when the text, an entry header or an entry's data
  // ends early (the entries before it stay); kFingerDataTooManyEntries for a count above 10.
  // Characters after the last entry are ignored.
  int Parse(std::string_view hexText);

  std::uint8_t Count() const { return m_count; }
  const std::vector<OcxTemplateEntry>& Entries() const { return m_entries; }

  // A copy of the entry's data, or an empty text for an index past the entries.
  std::string GetEntryData(std::size_t index) const;

 private:
  std::vector<OcxTemplateEntry> m_entries;
  std::uint8_t m_count = 0;
};

}  // namespace fp
