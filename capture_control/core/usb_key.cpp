#include "capture_control/core/usb_key.h"

#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "platform/win32/module.h"
#include "platform/win32/text_conversion.h"

#include <cstring>

namespace fp::core {
namespace {

constexpr short kNoDeviceSelected = -3001;
constexpr short kDeviceInUseElsewhere = -2015;
constexpr std::size_t kMaxDeviceTextLength = 40;  // longer serials and AIDs are not kept
// Installed beside this library; a page can make us load it, so never from where the browser runs.
constexpr wchar_t kKeyLibrary[] = L"palvoren.dll";

void ShowWarning(const std::wstring& text) {
  const std::wstring title = dialogs::LoadText(IDS_MESSAGE_TITLE);
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// A server text, narrowed in the system's ANSI code page; null reads as empty.
std::string TakeText(BSTR text) {
  const com::UniqueBstr owner = com::UniqueBstr::Adopt(text);
  if (!text) return {};
  return win32::ToNarrow(std::wstring_view(text, SysStringLen(text)), CP_ACP);
}

template <typename Fn>
void Resolve(HMODULE library, const char* name, Fn& function) {
  function = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

CUsbKey::CUsbKey(Warn warn)
    : m_warn(warn ? std::move(warn) : Warn(ShowWarning)),
      m_library(win32::LoadLibraryBeside(win32::ModuleOf(&kKeyLibrary), kKeyLibrary)) {}

CUsbKey::~CUsbKey() {
  // The card handle is the library's; it goes with the library.
  m_exports = {};
  m_library.reset();
  ReleaseDevice();
}

void CUsbKey::ReleaseDevice() {
  if (!m_spObj) return;
  SHORT ignored = 0;
  if (m_bDeviceOpen && !m_bSeveralInstances) m_spObj->CloseDevice(&ignored);
  m_spObj->UnInitDevice(&ignored);
  m_spObj.reset();
  m_bDeviceOpen = false;
}

bool CUsbKey::Init() {
  if (!OpenFingerDevice()) {
    m_exports = {};
    m_library.reset();
    return false;
  }
  if (m_strDevName != kUsbKeyDeviceName) {
    m_bKeyMode = false;
    return true;
  }
  m_bKeyMode = true;
  return m_library && ResolveExports();
}

bool CUsbKey::ResolveExports() {
  const HMODULE library = m_library.get();
  Exports& e = m_exports;
  Resolve(library, "GetCardCount", e.getCardCount);
  Resolve(library, "OpenCard", e.openCard);
  Resolve(library, "OpenCardByIndex", e.openCardByIndex);
  Resolve(library, "GetPinMode", e.getPinMode);
  Resolve(library, "CloseCard", e.closeCard);
  Resolve(library, "ImportCertFromFile", e.importCertFromFile);
  Resolve(library, "VQ_Ordimar_WriteDeviceInfo", e.writeDeviceInfo);
  Resolve(library, "VQ_Ordimar_ReadDeviceInfo", e.readDeviceInfo);
  Resolve(library, "VQ_Ordimar_GetDeviceNum", e.getDeviceNum);
  Resolve(library, "VQ_Ordimar_GetPublicKey", e.getPublicKey);
  Resolve(library, "VQ_Ordimar_GetDeviceAuthInfo", e.getDeviceAuthInfo);
  Resolve(library, "VQ_Ordimar_WriteStrategy", e.writeStrategy);
  Resolve(library, "VQ_Ordimar_ReadStrategy", e.readStrategy);
  Resolve(library, "VQ_Ordimar_WriteFPData", e.writeFPData);
  Resolve(library, "VQ_Ordimar_DelFPData", e.delFPData);
  return e.getCardCount && e.openCard && e.openCardByIndex && e.getPinMode && e.closeCard;
}

bool CUsbKey::OpenFingerDevice() {
  ReleaseDevice();
  const HRESULT created = CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IFPAPICtrl, m_spObj.put_void());
  if (FAILED(created) || !m_spObj) {
    m_spObj.reset();
    m_warn(dialogs::LoadText(IDS_SERVER_CREATE_FAILED) + std::to_wstring(long(created)));
    return false;
  }
  const auto failed = [this](short code) {
    m_warn(dialogs::LoadText(IDS_USBKEY_ERROR) + dialogs::LoadErrorString(code));
    return false;
  };
  SHORT result = 0;
  m_spObj->AutoSelectDevice(&result);
  if (result < 0) {
    if (result == kNoDeviceSelected) m_bDeviceOpen = false;
    return failed(result);
  }
  result = 0;
  m_spObj->InitDevice(&result);
  if (result < 0) return failed(result);
  result = 0;
  m_spObj->OpenDevice(&result);
  if (result < 0) {
    if (result == kDeviceInUseElsewhere) m_bSeveralInstances = true;
    return failed(result);
  }
  BSTR text = nullptr;
  m_spObj->GetDeviceSN(&text);
  if (std::string sn = TakeText(text); sn.size() <= kMaxDeviceTextLength) m_strDevSN = sn;
  text = nullptr;
  m_spObj->GetDeviceAID(&text);
  if (std::string aid = TakeText(text); aid.size() <= kMaxDeviceTextLength) m_strDevAID = aid;
  LONG number = 0;
  m_spObj->GetDevicePid(&number);
  m_nPid = number;
  number = 0;
  m_spObj->GetDeviceVid(&number);
  m_nVid = number;
  SHORT small = 0;
  m_spObj->GetImgWidth(&small);
  m_nImgWidth = small;
  small = 0;
  m_spObj->GetImgHeight(&small);
  m_nImgHeight = small;
  small = 0;
  m_spObj->GetDeviceCode(&small);
  m_nDeviceCode = small;
  // The key mode follows the sensor that was opened, not whichever one is listed last.
  ReadDeviceName(m_nDeviceCode);
  m_bSeveralInstances = false;
  m_bDeviceOpen = true;
  return true;
}

void CUsbKey::ReadDeviceName(short deviceCode) {
  BSTR name = nullptr;
  m_spObj->GetDeviceName(deviceCode, &name);
  const com::UniqueBstr owner = com::UniqueBstr::Adopt(name);
  m_strDevName = name ? std::wstring(name, SysStringLen(name)) : std::wstring();
}

int CUsbKey::OpenKey() {
  if (!m_bKeyMode) return kUsbKeyDone;
  if (!m_exports.getCardCount || !m_exports.openCardByIndex) return kUsbKeyMissingExport;
  int count = 0;
  // A failed count or one below 1 would open the index -1.
  if (m_exports.getCardCount(&count) != 0 || count < 1) return kUsbKeyNotOpen;
  void* card = nullptr;
  if (m_exports.openCardByIndex(&card, count - 1) != 0) return kUsbKeyFailed;
  if (!card) return kUsbKeyNotOpen;
  m_hCard = card;
  return kUsbKeyDone;
}

int CUsbKey::GetDeviceNum() {
  if (!m_bKeyMode) {
    m_nKeyCount = 1;
    return 1;
  }
  if (!m_exports.getDeviceNum) return kUsbKeyMissingExport;
  int count = 0;
  if (m_exports.getDeviceNum(&count) != 0) return kUsbKeyFailed;
  if (count < 1) return kUsbKeyNotOpen;
  m_nKeyCount = count;
  return count;
}

template <typename Fn, typename Call>
int CUsbKey::KeyCall(Fn function, Call call) {
  if (!m_bKeyMode) return kUsbKeyModeOff;
  if (!m_hCard) return kUsbKeyNotOpen;
  if (!function) return kUsbKeyMissingExport;
  return call(function) != 0 ? kUsbKeyFailed : kUsbKeyDone;
}

int CUsbKey::WriteStrategy(std::string_view strategy) {
  const std::string text(strategy);
  return KeyCall(m_exports.writeStrategy, [&](WriteStrategyFn f) {
    return f(m_hCard, text.c_str(), static_cast<int>(text.size() + 1));
  });
}

int CUsbKey::ReadStrategy(std::span<char, kUsbKeyStrategySize> strategy) {
  return KeyCall(m_exports.readStrategy, [&](ReadStrategyFn f) {
    int length = 0;
    return f(m_hCard, strategy.data(), &length);
  });
}

int CUsbKey::GetDeviceAuthInfo(std::uint8_t& first, std::uint8_t& second) {
  return KeyCall(m_exports.getDeviceAuthInfo,
                 [&](AuthInfoFn f) { return f(m_hCard, &first, &second); });
}

int CUsbKey::GetPublicKey(std::span<std::uint8_t, kUsbKeyPublicKeySize> key) {
  return KeyCall(m_exports.getPublicKey, [&](PublicKeyFn f) { return f(m_hCard, key.data()); });
}

int CUsbKey::WriteDeviceInfo(const MOR_DEVICE_INFO& record) {
  MOR_DEVICE_INFO copy = record;
  return KeyCall(m_exports.writeDeviceInfo, [&](DeviceInfoFn f) { return f(m_hCard, &copy); });
}

int CUsbKey::ReadDeviceInfo(MOR_DEVICE_INFO& record) {
  if (!m_bKeyMode) {
    record = LocalDeviceInfo({m_strDevAID, m_strDevSN, m_nPid, m_nVid, m_nDeviceCode});
    return kUsbKeyDone;
  }
  return KeyCall(m_exports.readDeviceInfo, [&](DeviceInfoFn f) { return f(m_hCard, &record); });
}

int CUsbKey::WriteFPData(const std::string& user, const std::string& finger,
                         std::span<const std::uint8_t, kUsbKeyFPDataSize> data) {
  return KeyCall(m_exports.writeFPData, [&](WriteFPDataFn f) {
    return f(m_hCard, user.c_str(), finger.c_str(), data.data(), kUsbKeyFPDataSize);
  });
}

int CUsbKey::DelFPData(const std::string& user, const std::string& finger) {
  return KeyCall(m_exports.delFPData,
                 [&](DelFPDataFn f) { return f(m_hCard, user.c_str(), finger.c_str()); });
}

}  // namespace fp::core
