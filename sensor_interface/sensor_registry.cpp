#include "sensor_interface/sensor_registry.h"

#include "platform/com/registration.h"
#include "platform/win32/registry.h"

namespace fp::sensor {
namespace {

std::wstring DriverKeyPath(REFCLSID driver) {
  return std::wstring(kSensorClsidRoot) + L"\\" + com::GuidText(driver);
}
std::wstring DeviceCodeKeyPath(DWORD deviceCode) {
  return std::wstring(kSensorDeviceCodeRoot) + L"\\" + std::to_wstring(deviceCode);
}

// Stops at the first failed write.
class Writer {
 public:
  explicit Writer(HKEY key) : key_(key) {}
  void Number(const wchar_t* name, DWORD value) {
    if (status_ == ERROR_SUCCESS) status_ = win32::SetDword(key_, name, value);
  }
  void Text(const wchar_t* name, const std::wstring& value) {
    if (status_ == ERROR_SUCCESS) status_ = win32::SetStringUnterminated(key_, name, value);
  }
  LSTATUS status() const { return status_; }

 private:
  HKEY key_;
  LSTATUS status_ = ERROR_SUCCESS;
};

std::array<DWORD, kSensorNumberNames.size()> NumbersOf(const SensorRegistration& entry) {
  return {entry.imgWidth,        entry.imgHeight, entry.devicePid,    entry.deviceVid,
          entry.imageProcessing, entry.version,   entry.bootPriority, entry.deviceCode};
}

}  // namespace

LSTATUS WriteSensorRegistration(const SensorRegistration& entry) {
  win32::UniqueRegKey driverKey;
  LSTATUS status =
      win32::CreateKey(HKEY_LOCAL_MACHINE, DriverKeyPath(entry.driver), driverKey, KEY_WRITE);
  if (status != ERROR_SUCCESS) return status;
  Writer driver(driverKey.get());
  const auto numbers = NumbersOf(entry);
  for (size_t i = 0; i < numbers.size(); ++i) driver.Number(kSensorNumberNames[i], numbers[i]);
  driver.Text(L"product", entry.product);
  driver.Text(L"deviceclsid", entry.deviceClsid);
  if (entry.devType) driver.Number(L"DevType", *entry.devType);
  if (entry.verticalFlip) driver.Number(L"VerticalFlip", *entry.verticalFlip);
  if (driver.status() != ERROR_SUCCESS) return driver.status();

  win32::UniqueRegKey codeKey;
  status =
      win32::CreateKey(HKEY_LOCAL_MACHINE, DeviceCodeKeyPath(entry.deviceCode), codeKey, KEY_WRITE);
  if (status != ERROR_SUCCESS) return status;
  Writer code(codeKey.get());
  code.Text(L"clsid", com::GuidText(entry.driver));
  code.Text(L"product", entry.product);
  return code.status();
}

LSTATUS DeleteSensorRegistration(REFCLSID driver, DWORD deviceCode) {
  const LSTATUS driverStatus = win32::DeleteTree(HKEY_LOCAL_MACHINE, DriverKeyPath(driver));
  const LSTATUS codeStatus = win32::DeleteTree(HKEY_LOCAL_MACHINE, DeviceCodeKeyPath(deviceCode));
  return driverStatus != ERROR_SUCCESS ? driverStatus : codeStatus;
}

bool SensorRegistrationMatches(const SensorRegistration& entry) {
  const auto found = ReadSensorKey(com::GuidText(entry.driver));
  if (!found) return false;
  const auto numbers = NumbersOf(entry);
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (found->numbers[i] != numbers[i]) return false;
  }
  return found->product == entry.product && found->deviceClsid == entry.deviceClsid &&
         found->devType == entry.devType && found->verticalFlip == entry.verticalFlip &&
         ReadDeviceCodeDriver(entry.deviceCode) == com::GuidText(entry.driver);
}

std::optional<std::vector<std::wstring>> ReadSensorKeyNames() {
  win32::UniqueRegKey root;
  if (win32::OpenKey(HKEY_LOCAL_MACHINE, kSensorClsidRoot, root,
                     KEY_READ | KEY_ENUMERATE_SUB_KEYS) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return win32::SubkeyNames(root.get());
}

std::optional<SensorKeyValues> ReadSensorKey(const std::wstring& keyName) {
  win32::UniqueRegKey key;
  if (win32::OpenKey(HKEY_LOCAL_MACHINE, std::wstring(kSensorClsidRoot) + L"\\" + keyName, key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  SensorKeyValues values;
  values.keyName = keyName;
  for (size_t i = 0; i < kSensorNumberNames.size(); ++i) {
    values.numbers[i] = win32::ReadDword(key.get(), kSensorNumberNames[i]);
  }
  values.devType = win32::ReadDword(key.get(), L"DevType");
  values.verticalFlip = win32::ReadDword(key.get(), L"VerticalFlip");
  values.product = win32::ReadString(key.get(), L"product");
  values.deviceClsid = win32::ReadString(key.get(), L"deviceclsid");
  return values;
}

std::optional<std::wstring> ReadDeviceCodeDriver(DWORD deviceCode) {
  win32::UniqueRegKey key;
  if (win32::OpenKey(HKEY_LOCAL_MACHINE, DeviceCodeKeyPath(deviceCode), key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return win32::ReadString(key.get(), L"clsid");
}

}  // namespace fp::sensor
