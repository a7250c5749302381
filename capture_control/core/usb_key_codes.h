// Answers of the USB-key access object.
#pragma once

namespace fp::core {

inline constexpr int kUsbKeyDone = 0;
inline constexpr int kUsbKeyFailed = -1;           // the key library reported a failure
inline constexpr int kUsbKeyNotOpen = -2;          // no key open, no key present, count below 1
inline constexpr int kUsbKeyModeOff = -4;          // the device is not the key device
inline constexpr int kUsbKeyMissingExport = -410;  // the key library lacks the function

inline constexpr int kUsbKeyStrategySize = 256;
inline constexpr int kUsbKeyPublicKeySize = 516;
inline constexpr int kUsbKeyFPDataSize = 256;

}  // namespace fp::core
