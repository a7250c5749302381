// The ID-card conversion on any bytes, and its text form on any text: the record holds a block
// that fits and its check byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "capture_control/core/formats/format_codes.h"
#include "capture_control/core/formats/id_card_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::array<std::uint8_t, fp::kIdCardRecordSize> record{};
  if (fp::ConvertIdCardTemplate(bytes, record) == fp::kIdCardConverted) {
    const std::size_t length = std::size_t{record[41]} << 8 | record[42];
    if (length < 7 || length > 340) std::abort();
    if (record[39] < 1 || record[39] > 120 || record[40] > 3) std::abort();
    if (record[511] != fp::Crc8(std::span(record).first(511))) std::abort();
  }
  const std::string text =
      fp::ConvertIdCardText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (text.empty()) std::abort();
  return 0;
}
