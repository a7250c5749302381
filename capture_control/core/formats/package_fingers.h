// The finger records that the core hands to a result package.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "capture_control/core/formats/result_package.h"

namespace fp {

// One record per entry of the hexadecimal finger data block, in block order: the finger code
// text of its position (empty for a position outside 1 to 10), its type, its length and its data.
// Empty when the block does not parse or holds no entry; such a package is not built.
std::vector<Finger_CurVersion> RegistrationFingers(std::string_view hexBlock);

// The single record of a verification package: "R1", type 0, the feature in hexadecimal.
Finger_CurVersion VerificationFinger(std::span<const std::uint8_t> feature);

}  // namespace fp
