#include "tests/support/present_device.h"

#include "platform/com/registration.h"
#include "platform/win32/registry.h"

#include <setupapi.h>

#include <cwchar>

namespace fp::testing {
namespace {

const GUID kUsbDeviceClass = {
    0x36fc9e60, 0xc465, 0x11cf, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

std::wstring InstanceId(unsigned vendorId, unsigned productId, int serial) {
  wchar_t text[64];
  std::swprintf(text, 64, L"USB\\VID_%04X&PID_%04X\\%d", vendorId, productId, serial);
  return text;
}

}  // namespace

bool SetDevicePresent(const GUID& interfaceClass, unsigned vendorId, unsigned productId, int serial,
                      bool plugged) {
  const HDEVINFO set = SetupDiCreateDeviceInfoList(&kUsbDeviceClass, nullptr);
  if (set == INVALID_HANDLE_VALUE) return false;
  const std::wstring id = InstanceId(vendorId, productId, serial);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  bool ok =
      SetupDiCreateDeviceInfoW(set, id.c_str(), &kUsbDeviceClass, nullptr, nullptr, 0, &device) &&
      SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr);
  if (!ok) ok = SetupDiOpenDeviceInfoW(set, id.c_str(), nullptr, 0, &device);
  SP_DEVICE_INTERFACE_DATA iface{};
  iface.cbSize = sizeof iface;
  ok = ok && SetupDiCreateDeviceInterfaceW(set, &device, &interfaceClass, nullptr, 0, &iface);
  SetupDiDestroyDeviceInfoList(set);
  if (!ok) return false;
  // The interface key is named by the device path: "##?#" + the instance id with '#' for '\'.
  std::wstring path = L"##?#" + id + L"#" + com::GuidText(interfaceClass);
  for (wchar_t& c : path)
    if (c == L'\\') c = L'#';
  const std::wstring control = L"System\\CurrentControlSet\\Control\\DeviceClasses\\" +
                               com::GuidText(interfaceClass) + L"\\" + path + L"\\#\\Control";
  win32::UniqueRegKey key;
  return win32::CreateKey(HKEY_LOCAL_MACHINE, control, key) == ERROR_SUCCESS &&
         win32::SetDword(key.get(), L"Linked", plugged ? 1 : 0) == ERROR_SUCCESS;
}

ScopedRegistration::ScopedRegistration(sensor::SensorRegistration entry)
    : entry_(std::move(entry)),
      written_(sensor::WriteSensorRegistration(entry_) == ERROR_SUCCESS) {}

ScopedRegistration::~ScopedRegistration() {
  sensor::DeleteSensorRegistration(entry_.driver, entry_.deviceCode);
}

sensor::SensorRegistration MakeRegistration(const GUID& driver, DWORD deviceCode, DWORD priority,
                                            const wchar_t* product, const GUID* interfaceClass,
                                            DWORD vendorId, DWORD productId) {
  sensor::SensorRegistration entry{};
  entry.driver = driver;
  entry.imgWidth = 256;
  entry.imgHeight = 288;
  entry.devicePid = productId;
  entry.deviceVid = vendorId;
  entry.imageProcessing = 0;
  entry.version = 1;
  entry.bootPriority = priority;
  entry.deviceCode = deviceCode;
  entry.product = product;
  if (interfaceClass) entry.deviceClsid = com::GuidText(*interfaceClass);
  entry.devType = 0;
  return entry;
}

}  // namespace fp::testing
