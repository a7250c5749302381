#include "capture_control/core/usb_key_operations.h"

#include "capture_control/core/core_codes.h"
#include "common/hex.h"
#include "platform/ui/call_out_scope.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <new>
#include <utility>
#include <vector>

namespace fp::core {
namespace {

constexpr std::size_t kMaxStrategyLength = kUsbKeyStrategySize;
// An odd template text longer than this is refused; an even one of any length passes.
constexpr std::size_t kMaxOddTemplateLength = 1536;

std::string CodeText(int code) { return std::to_string(code); }

}  // namespace

void UsbKeyOperations::Release() noexcept {
  if (!m_pUsbKey) return;
  m_pUsbKey->ReleaseDevice();
  ui::DeleteAfterCallOuts(std::move(m_pUsbKey));
}

short UsbKeyOperations::Recreate(CUsbKey::Warn warn) {
  Release();
  try {
    m_pUsbKey = std::make_unique<CUsbKey>(std::move(warn));
  } catch (const std::bad_alloc&) {
    return ERR_NO_USBKEY;
  }
  return m_pUsbKey->Init() ? kDone : ERR_NOT_READY;
}

short UsbKeyOperations::UsbKey_GetiKeyNum() {
  if (!m_pUsbKey) return ERR_NO_USBKEY;
  return static_cast<short>(m_pUsbKey->GetDeviceNum());
}

short UsbKeyOperations::UsbKey_OpenCard() {
  if (!m_pUsbKey) return ERR_NO_USBKEY;
  return static_cast<short>(m_pUsbKey->OpenKey());
}

short UsbKeyOperations::UsbKey_WriteStrategy(std::string_view strategy) {
  if (strategy.size() > kMaxStrategyLength) return ERR_USBKEY_ARG;
  if (!m_pUsbKey) return ERR_NO_USBKEY;
  return static_cast<short>(m_pUsbKey->WriteStrategy(strategy));
}

std::string UsbKeyOperations::UsbKey_ReadStrategy() {
  if (!m_pUsbKey) return CodeText(ERR_NO_USBKEY);
  std::array<char, kUsbKeyStrategySize> buffer{};
  const int code = m_pUsbKey->ReadStrategy(buffer);
  if (code != kUsbKeyDone) return CodeText(code);
  // A strategy that fills the buffer has no terminator.
  return std::string(buffer.data(), std::find(buffer.begin(), buffer.end(), '\0'));
}

std::string UsbKeyOperations::UsbKey_GetDeviceAuthInfo() {
  if (!m_pUsbKey) return CodeText(ERR_NO_USBKEY);
  std::uint8_t first = 0, second = 0;
  const int code = m_pUsbKey->GetDeviceAuthInfo(first, second);
  if (code != kUsbKeyDone) return CodeText(code);
  return std::to_string(first) + ";" + std::to_string(second);
}

short UsbKeyOperations::UsbKey_DelFPData(std::string_view user, std::string_view finger) {
  if (user.empty() || finger.empty()) return ERR_USBKEY_ARG;
  if (!m_pUsbKey) return ERR_NO_USBKEY;
  return static_cast<short>(m_pUsbKey->DelFPData(std::string(user), std::string(finger)));
}

short UsbKeyOperations::UsbKey_WriteFPData(std::string_view user, std::string_view finger,
                                           std::string_view templateHex) {
  if (!m_pUsbKey) return ERR_NO_USBKEY;
  const std::size_t length = templateHex.size();
  if (length > kMaxOddTemplateLength && length % 2 == 1) return ERR_USBKEY_ARG;
  std::vector<std::uint8_t> buffer;
  try {
    buffer.assign(std::max<std::size_t>(length, kUsbKeyFPDataSize), 0);
  } catch (const std::bad_alloc&) {
    return ERR_USBKEY_ARG;
  }
  std::string position(finger);
  for (char& c : position) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  HexDecode(templateHex, std::span(buffer).first(length / 2));
  return static_cast<short>(m_pUsbKey->WriteFPData(std::string(user), position,
                                                   std::span(buffer).first<kUsbKeyFPDataSize>()));
}

short UsbKeyOperations::UsbKey_WriteDeviceInfo(std::string_view text) {
  if (text.empty()) return ERR_USBKEY_ARG;
  if (!m_pUsbKey) return ERR_NO_USBKEY;
  return static_cast<short>(m_pUsbKey->WriteDeviceInfo(FixedDeviceInfo()));
}

std::string UsbKeyOperations::UsbKey_ReadDeviceInfo() {
  if (!m_pUsbKey) return CodeText(ERR_NO_USBKEY);
  MOR_DEVICE_INFO record{};
  const int code = m_pUsbKey->ReadDeviceInfo(record);
  if (code != kUsbKeyDone) return CodeText(code);
  return PrintDeviceInfo(record);
}

std::string UsbKeyOperations::UsbKey_GetPublicKey() {
  if (!m_pUsbKey) return CodeText(ERR_NO_USBKEY);
  std::array<std::uint8_t, kUsbKeyPublicKeySize> key{};
  const int code = m_pUsbKey->GetPublicKey(key);
  if (code != kUsbKeyDone) return CodeText(code);
  return HexEncode(key);
}

}  // namespace fp::core
