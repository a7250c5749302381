#include "capture_control/core/formats/verification_text.h"

#include <vector>

#include "common/base64.h"

namespace fp {
namespace {

constexpr std::size_t kPlainTrailerBytes = 4;
constexpr std::string_view kIbPrefix = "4.5.0.0;VERIFY;";

}  // namespace

std::string PlainVerificationText(std::span<const std::uint8_t> feature) {
  std::vector<std::uint8_t> bytes(feature.begin(), feature.end());
  bytes.resize(bytes.size() + kPlainTrailerBytes, 0);
  return Base64Encode(bytes);
}

std::string IbVerificationText(std::string_view userId, std::span<const std::uint8_t> feature) {
  std::string text(kIbPrefix);
  text += userId;
  text += ';';
  text += Base64Encode(feature);
  text += ';';
  return text;
}

}  // namespace fp
