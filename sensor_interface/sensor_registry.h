// The sensor registrations under HKEY_LOCAL_MACHINE through which servers find installed drivers:
// one key per driver below kSensorClsidRoot, named by its class identifier text, and one key per
// device code below kSensorDeviceCodeRoot. Drivers write them with the writer, servers and the
// control read them with the reader.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace fp::sensor {

inline constexpr wchar_t kSensorClsidRoot[] = L"SOFTWARE\\ZARVO\\FPAPI\\FSAPI\\CLSID";
inline constexpr wchar_t kSensorDeviceCodeRoot[] = L"SOFTWARE\\ZARVO\\FPAPI\\FSAPI\\DEVICECODE";

// The numbers of a driver key, in the order drivers write them.
inline constexpr std::array<const wchar_t*, 8> kSensorNumberNames = {
    L"imgWidth",        L"imgHeight", L"devicePid",    L"deviceVid",
    L"imageProcessing", L"version",   L"bootPriority", L"deviceCode"};

// What one driver registers.
struct SensorRegistration {
  CLSID driver;
  DWORD imgWidth;
  DWORD imgHeight;
  DWORD devicePid;
  DWORD deviceVid;
  DWORD imageProcessing;
  DWORD version;
  DWORD bootPriority;
  DWORD deviceCode;
  std::wstring product;
  std::wstring deviceClsid;  // device-interface class GUID text for the presence check
  std::optional<DWORD> devType;
  std::optional<DWORD> verticalFlip;
};

// Writes the driver key (numbers, then `product` and `deviceclsid`, then the optional numbers)
// and the device-code key (`clsid`, `product`). Texts are stored without a terminating NUL.
// Answers ERROR_SUCCESS or the first failure.
LSTATUS WriteSensorRegistration(const SensorRegistration& entry);
// Deletes the driver key and the device-code key; the two parent keys stay. A missing key counts
// as deleted.
LSTATUS DeleteSensorRegistration(REFCLSID driver, DWORD deviceCode);
// True when both keys are there with the values `entry` describes.
bool SensorRegistrationMatches(const SensorRegistration& entry);

// One driver key as found: every value may be missing.
struct SensorKeyValues {
  std::wstring keyName;
  std::array<std::optional<DWORD>, kSensorNumberNames.size()> numbers;  // kSensorNumberNames order
  std::optional<DWORD> devType;
  std::optional<DWORD> verticalFlip;
  std::optional<std::wstring> product;
  std::optional<std::wstring> deviceClsid;
};

// Names of the driver keys in registry order; nullopt when kSensorClsidRoot is missing.
std::optional<std::vector<std::wstring>> ReadSensorKeyNames();
// The values of the driver key `keyName`; nullopt when it cannot be opened.
std::optional<SensorKeyValues> ReadSensorKey(const std::wstring& keyName);
// The `clsid` text registered for a device code; nullopt when there is none.
std::optional<std::wstring> ReadDeviceCodeDriver(DWORD deviceCode);

}  // namespace fp::sensor
