// The verification result texts of version 0 (the hexadecimal form is HexEncode of the feature).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fp {

// Base64 of the feature followed by four zero bytes; receivers expect the four bytes.
std::string PlainVerificationText(std::span<const std::uint8_t> feature);

// "4.5.0.0;VERIFY;", the user id, ";", base64 of the feature alone, ";". A ";" in the user id
// would shift the items, so the core refuses such an id (UserIdShiftsItems).
std::string IbVerificationText(std::string_view userId, std::span<const std::uint8_t> feature);

}  // namespace fp
