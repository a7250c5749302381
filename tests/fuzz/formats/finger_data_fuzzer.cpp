// The control's finger data reader on any text; what it reads back, the block writer writes again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "capture_control/core/formats/finger_data_block.h"
#include "capture_control/core/formats/finger_data_parser.h"
#include "capture_control/core/formats/format_codes.h"
#include "common/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fp::CParseFingerData parser;
  const int result = parser.Parse(text);
  if (result != fp::kFingerDataParsed && result != fp::kFingerDataTooShort &&
      result != fp::kFingerDataTooManyEntries) {
    std::abort();
  }
  for (std::size_t i = 0; i < parser.Entries().size(); ++i) {
    const fp::OcxTemplateEntry& entry = parser.Entries()[i];
    // The data stays as hex text, two characters a byte: an entry of length 3 must hold 6
    // characters.
    if (entry.data.size() != 2 * std::size_t{entry.length}) std::abort();
    if (parser.GetEntryData(i) != entry.data) std::abort();
  }

  // A block made of the entries of distinct positions 1 to 10 reads back as those entries.
  std::array<fp::EnrolmentFingerSlot, fp::kFingerCount> slots{};
  std::array<std::vector<std::uint8_t>, fp::kFingerCount> templates;
  for (const fp::OcxTemplateEntry& entry : parser.Entries()) {
    // Positions 1 to 10 map to slots 0 to 9. Data that is not upper-case hex is passed over here,
    // before it can reach HexDecode.
    if (entry.position < 1 || entry.position > 10 || !fp::IsUpperHexText(entry.data)) continue;
    const std::size_t at = entry.position - 1u;
    // The changed flag also marks a slot as taken: the first usable entry of a position wins, and
    // a later one neither replaces it nor resizes its template.
    if (slots[at].changed || entry.length > fp::kMaxTemplateLength) continue;
    templates[at].resize(entry.length);
    fp::HexDecode(entry.data, templates[at]);
    slots[at] = {.changed = true,
                 .enrolled = entry.type == fp::kEntryReEnrolled,
                 .hasData = true,
                 .dataLength = entry.length,
                 .buffer = templates[at]};
  }
  const std::vector<std::uint8_t> block = fp::BuildFingerDataBlock(slots);
  // With no block built, for instance when no entry qualified, there is nothing to read back.
  if (block.empty()) return 0;
  fp::CParseFingerData again;
  if (again.Parse(fp::HexEncode(block)) != fp::kFingerDataParsed) std::abort();
  // Entries are matched by position, not by order: one for position 3 is compared with
  // templates[2].
  for (const fp::OcxTemplateEntry& entry : again.Entries()) {
    if (fp::HexEncode(templates[entry.position - 1u]) != entry.data) std::abort();
  }
  return 0;
}
