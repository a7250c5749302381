#include <array>
#include <cstdint>

#include "capture_control/core/formats/format_codes.h"
#include "capture_control/core/formats/id_card_template.h"
#include "common/base64.h"

namespace fp {
namespace {

// Room for the decoded template; a text that decodes into more is refused.
constexpr std::size_t kDecodedRoom = 1400;

}  // namespace

std::string ConvertIdCardText(std::string_view base64Template) {
  // Zeroed: the conversion reads up to 511 bytes and takes bytes past the template as 0.
  std::array<std::uint8_t, kDecodedRoom> decoded{};
  if (Base64DecodeInto(base64Template, decoded) < 0) return std::string(kIdCardDecodeFailedText);
  std::array<std::uint8_t, kIdCardRecordSize> record{};
  if (ConvertIdCardTemplate(decoded, record) != kIdCardConverted) {
    return std::string(kIdCardConvertFailedText);
  }
  const std::size_t blockLength = std::size_t{record[41]} << 8 | record[42];
  return Base64Encode(std::span(record).subspan(kIdCardBlockOffset, blockLength));
}

}  // namespace fp
