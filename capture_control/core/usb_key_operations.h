// The page's USB-key operations: the checks before the key object, the values handed to it, and
// the codes or texts of its answers. The object exists only in the USB-key presentation mode.
// Thread: the caller's; the key library is called synchronously.
#pragma once

#include "capture_control/core/usb_key.h"

#include <memory>
#include <string>
#include <string_view>

namespace fp::core {

class UsbKeyOperations {
 public:
  // Replaces the key object by a new, initialised one. ERR_NO_USBKEY when it cannot be made,
  // ERR_NOT_READY when its initialisation fails (the object is then kept, as a failed one).
  short Recreate(CUsbKey::Warn warn = {});
  // Drops the key object, and with it its device and library. The device goes at once; the
  // object once the front end's call is out, since a warning of it is a message box in which
  // page script may run and call back in.
  void Release() noexcept;
  bool HasKeyObject() const { return m_pUsbKey != nullptr; }

  short UsbKey_GetiKeyNum();
  short UsbKey_OpenCard();
  short UsbKey_WriteStrategy(std::string_view strategy);
  std::string UsbKey_ReadStrategy();
  std::string UsbKey_GetDeviceAuthInfo();
  short UsbKey_DelFPData(std::string_view user, std::string_view finger);
  // `templateHex` in upper-case hexadecimal; the key receives its first 256 bytes.
  short UsbKey_WriteFPData(std::string_view user, std::string_view finger,
                           std::string_view templateHex);
  // Writes the fixed record; `text` is only checked for emptiness.
  short UsbKey_WriteDeviceInfo(std::string_view text);
  std::string UsbKey_ReadDeviceInfo();
  // The 516 bytes of the key's public key as upper-case hexadecimal, or a code as text.
  std::string UsbKey_GetPublicKey();

 private:
  std::unique_ptr<CUsbKey> m_pUsbKey;
};

}  // namespace fp::core
