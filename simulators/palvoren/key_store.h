// What one simulated key holds, read from and written back to its file.
#pragma once

#include "capture_control/core/formats/device_info_record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fp::sim {

inline constexpr int kStrategySize = 256;
inline constexpr int kFPDataSize = 256;
inline constexpr int kPublicKeySize = 516;

struct FingerEntry {
  std::string user;
  std::string finger;
  std::array<std::uint8_t, kFPDataSize> data{};
};

struct KeyContents {
  std::vector<std::uint8_t> strategy;  // the text as written, without its terminator
  std::optional<MOR_DEVICE_INFO> deviceInfo;
  std::uint8_t authFirst = 1;
  std::uint8_t authSecond = 0;
  std::vector<FingerEntry> fingers;
};

// The settings read from the environment at each call.
int PresentKeys();                           // PALVOREN_KEYS, 0 to 8 (default 1)
bool FailureInjected(const char* function);  // PALVOREN_FAIL names `function`

// A key's contents; an empty key when its file is missing or unreadable.
KeyContents LoadKey(int index);
// False when the file could not be written; the old file then stays whole.
bool SaveKey(int index, const KeyContents& contents);
void EraseKeys();

// The key's public key: fixed for each index, so that a reader can check it.
std::array<std::uint8_t, kPublicKeySize> PublicKeyOf(int index);

}  // namespace fp::sim
