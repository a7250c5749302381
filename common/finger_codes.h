// The ten finger positions: index 0 to 9, finger code 1 to 10, code text "R1" to "L5"
// (the right hand's thumb to little finger, then the left hand's).
#pragma once

#include <string_view>

namespace fp {

inline constexpr int kFingerCount = 10;
inline constexpr std::string_view kFingerCodeList = "R1;R2;R3;R4;R5;L1;L2;L3;L4;L5";

// The code text of a finger index; an index outside 0 to 9 gives an empty text.
std::string_view FingerCodeText(int index);

}  // namespace fp
