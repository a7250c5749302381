#include "capture_control/core/formats/package_fingers.h"

#include "capture_control/core/formats/finger_data_parser.h"
#include "capture_control/core/formats/format_codes.h"
#include "common/finger_codes.h"
#include "common/hex.h"

namespace fp {

std::vector<Finger_CurVersion> RegistrationFingers(std::string_view hexBlock) {
  CParseFingerData parser;
  if (parser.Parse(hexBlock) != kFingerDataParsed) return {};
  std::vector<Finger_CurVersion> fingers;
  for (const OcxTemplateEntry& entry : parser.Entries()) {
    fingers.push_back(
        {std::string(FingerCodeText(entry.position - 1)), entry.type, entry.length, entry.data});
  }
  return fingers;
}

Finger_CurVersion VerificationFinger(std::span<const std::uint8_t> feature) {
  // The verification record carries finger index 0.
  return {std::string(FingerCodeText(0)), 0, static_cast<int>(feature.size()), HexEncode(feature)};
}

}  // namespace fp
