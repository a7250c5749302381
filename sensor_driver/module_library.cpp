#include "sensor_driver/module_library.h"

#include "platform/win32/structured_guard.h"
#include "sensor_driver/synoapiex.h"

namespace fp::plindev::module {

int AutoOpen(HANDLE& handle) {
  return win32::CallCatchingStructured([&] {
    int deviceType = 0;
    return PSAutoOpen(&handle, &deviceType, kModuleAddress, 0, 1);
  });
}

int ReadRecord(HANDLE handle, std::span<std::uint8_t, kRecordBytes> record) {
  return win32::CallCatchingStructured([&] {
    PSLoadChar(handle, kModuleAddress, kRecordBuffer, kRecordPage);  // answer not relied on
    int length = 0;
    return PSUpChar(handle, kModuleAddress, kRecordBuffer, record.data(), &length);
  });
}

int GetImage(HANDLE handle) {
  return win32::CallCatchingStructured([&] { return PSGetImage(handle, kModuleAddress); });
}

int ReadImage(HANDLE handle, std::span<std::uint8_t> image) {
  return win32::CallCatchingStructured([&] {
    int length = 0;
    return PSUpImage(handle, kModuleAddress, image.data(), &length);
  });
}

int Close(HANDLE handle) {
  return win32::CallCatchingStructured([&] { return PSCloseDeviceEx(handle); });
}

int DeviceCount() {
  return win32::CallCatchingStructured([&] {
    int count = 0;
    PSGetUSBDevNum(&count);  // answer not relied on
    return count;
  });
}

}  // namespace fp::plindev::module
