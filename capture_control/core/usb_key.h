// CUsbKey: the capture core's access to USB keys through the key library palvoren.dll, loaded
// from the folder of the library that holds this code, else from the system folder. It opens
// the fingerprint device through an API server object of its own; only when the device it
// opens is named "VQ-RTW552" is the key mode on. Outside key mode the key operations
// answer kUsbKeyModeOff and the device-information record is made from the device's own details.
//
// Thread: the caller's (the page's); COM must be initialised on it. The message boxes of a
// failed Init are modal on that thread.
#pragma once

#include <windows.h>

#include "api_server/zarvofpapi.h"
#include "capture_control/core/formats/device_info_record.h"
#include "capture_control/core/usb_key_codes.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/unique_resource.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fp::core {

inline constexpr std::wstring_view kUsbKeyDeviceName = L"VQ-RTW552";

class CUsbKey {
 public:
  // Shows a warning to the user; by default a message box with the exclamation icon.
  using Warn = std::function<void(const std::wstring& text)>;

  // Loads the key library; no function is resolved yet.
  explicit CUsbKey(Warn warn = {});
  CUsbKey(const CUsbKey&) = delete;
  CUsbKey& operator=(const CUsbKey&) = delete;
  ~CUsbKey();

  // Opens the fingerprint device and decides the key mode from its name. False when the device
  // cannot be opened (the library is then unloaded) or, in key mode, when the library or one of
  // its card functions is missing.
  bool Init();
  bool KeyMode() const { return m_bKeyMode; }
  // Closes and lets go of the fingerprint device, so that another object may open it at once.
  void ReleaseDevice();

  int OpenKey();       // opens the last key present
  int GetDeviceNum();  // the number of keys, or a code
  int WriteStrategy(std::string_view strategy);
  int ReadStrategy(std::span<char, kUsbKeyStrategySize> strategy);
  int GetDeviceAuthInfo(std::uint8_t& first, std::uint8_t& second);
  int GetPublicKey(std::span<std::uint8_t, kUsbKeyPublicKeySize> key);
  int WriteDeviceInfo(const MOR_DEVICE_INFO& record);
  int ReadDeviceInfo(MOR_DEVICE_INFO& record);
  int WriteFPData(const std::string& user, const std::string& finger,
                  std::span<const std::uint8_t, kUsbKeyFPDataSize> data);
  int DelFPData(const std::string& user, const std::string& finger);

 private:
  using CountFn = int(__stdcall*)(int*);
  using OpenByIndexFn = int(__stdcall*)(void**, int);
  using DeviceInfoFn = int(__stdcall*)(void*, MOR_DEVICE_INFO*);
  using PublicKeyFn = int(__stdcall*)(void*, unsigned char*);
  using AuthInfoFn = int(__stdcall*)(void*, unsigned char*, unsigned char*);
  using WriteStrategyFn = int(__stdcall*)(void*, const char*, int);
  using ReadStrategyFn = int(__stdcall*)(void*, char*, int*);
  using WriteFPDataFn = int(__stdcall*)(void*, const char*, const char*, const unsigned char*, int);
  using DelFPDataFn = int(__stdcall*)(void*, const char*, const char*);

  struct Exports {
    CountFn getCardCount = nullptr;
    FARPROC openCard = nullptr;  // resolved only
    OpenByIndexFn openCardByIndex = nullptr;
    FARPROC getPinMode = nullptr;          // resolved only
    FARPROC closeCard = nullptr;           // resolved only
    FARPROC importCertFromFile = nullptr;  // resolved only
    DeviceInfoFn writeDeviceInfo = nullptr;
    DeviceInfoFn readDeviceInfo = nullptr;
    CountFn getDeviceNum = nullptr;
    PublicKeyFn getPublicKey = nullptr;
    AuthInfoFn getDeviceAuthInfo = nullptr;
    WriteStrategyFn writeStrategy = nullptr;
    ReadStrategyFn readStrategy = nullptr;
    WriteFPDataFn writeFPData = nullptr;
    DelFPDataFn delFPData = nullptr;
  };

  bool OpenFingerDevice();
  void ReadDeviceName(short deviceCode);
  bool ResolveExports();
  // The checks every key operation shares, then `call` of the export.
  template <typename Fn, typename Call>
  int KeyCall(Fn function, Call call);

  Warn m_warn;
  win32::UniqueLibrary m_library;
  Exports m_exports;
  int m_nKeyCount = 0;
  void* m_hCard = nullptr;  // the open key; the library owns it
  bool m_bKeyMode = true;
  com::ComPtr<IFPAPICtrl> m_spObj;
  bool m_bSeveralInstances = false;
  bool m_bDeviceOpen = false;
  std::wstring m_strDevName;
  std::string m_strDevSN;
  std::string m_strDevAID;
  std::int32_t m_nPid = 0;
  std::int32_t m_nVid = 0;
  std::int16_t m_nImgWidth = 0;
  std::int16_t m_nImgHeight = 0;
  std::int16_t m_nDeviceCode = 0;
};

}  // namespace fp::core
