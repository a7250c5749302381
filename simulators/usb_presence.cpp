#include "simulators/usb_presence.h"

#include "platform/win32/registry.h"

#include <windows.h>
#include <dbt.h>
#include <setupapi.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace fp::sim {
namespace {

// The USB device setup class and the USB device interface class.
constexpr GUID kUsbSetupClass = {
    0x36fc9e60, 0xc465, 0x11cf, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kUsbDeviceInterface = {
    0xa5dcbf10, 0x6530, 0x11d2, {0x90, 0x1f, 0x00, 0xc0, 0x4f, 0xb9, 0x51, 0xed}};
constexpr wchar_t kInterfaceText[] = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
constexpr wchar_t kInstanceId[] = L"USB\\VID_173F&PID_070E\\1";
constexpr wchar_t kInterfaceKey[] = L"##?#USB#VID_173F&PID_070E#1#";
constexpr wchar_t kInterfacePath[] = L"\\\\?\\USB#VID_173F&PID_070E#1#";
// How long one window may take to answer; the message still reaches a slower one later.
constexpr UINT kAnswerMilliseconds = 500;

class DeviceInfoSet {
 public:
  DeviceInfoSet() : set_(::SetupDiCreateDeviceInfoList(&kUsbSetupClass, nullptr)) {}
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  ~DeviceInfoSet() {
    if (set_ != INVALID_HANDLE_VALUE) ::SetupDiDestroyDeviceInfoList(set_);
  }
  HDEVINFO get() const { return set_; }

 private:
  HDEVINFO set_;
};

// Creates the device instance and its interface once; later calls find them.
bool EnsureDeviceInterface() {
  DeviceInfoSet set;
  if (set.get() == INVALID_HANDLE_VALUE) return false;
  SP_DEVINFO_DATA device{sizeof(device), {}, 0, 0};
  if (::SetupDiCreateDeviceInfoW(set.get(), kInstanceId, &kUsbSetupClass, nullptr, nullptr, 0,
                                 &device)) {
    if (!::SetupDiRegisterDeviceInfo(set.get(), &device, 0, nullptr, nullptr, nullptr)) {
      return false;
    }
  } else if (::GetLastError() != ERROR_DEVINST_ALREADY_EXISTS ||
             !::SetupDiOpenDeviceInfoW(set.get(), kInstanceId, nullptr, 0, &device)) {
    return false;
  }
  SP_DEVICE_INTERFACE_DATA deviceInterface{sizeof(deviceInterface), {}, 0, 0};
  return ::SetupDiCreateDeviceInterfaceW(set.get(), &device, &kUsbDeviceInterface, nullptr, 0,
                                         &deviceInterface) != FALSE;
}

}  // namespace

bool SetUsbDevicePresent(bool present) {
  if (!EnsureDeviceInterface()) return false;
  const std::wstring control =
      std::wstring(L"System\\CurrentControlSet\\Control\\DeviceClasses\\") + kInterfaceText +
      L"\\" + kInterfaceKey + kInterfaceText + L"\\#\\Control";
  win32::UniqueRegKey key;
  return win32::CreateKey(HKEY_LOCAL_MACHINE, control, key, KEY_WRITE) == ERROR_SUCCESS &&
         win32::SetDword(key.get(), L"Linked", present ? 1 : 0) == ERROR_SUCCESS;
}

namespace {

struct Announcement {
  WPARAM event;
  LPARAM notice;
};

void SendNotice(HWND window, const Announcement& announcement) {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, WM_DEVICECHANGE, announcement.event, announcement.notice,
                        SMTO_ABORTIFHUNG | SMTO_NORMAL, kAnswerMilliseconds, &ignored);
}

BOOL CALLBACK NoticeChild(HWND window, LPARAM announcement) {
  SendNotice(window, *reinterpret_cast<const Announcement*>(announcement));
  return TRUE;
}

BOOL CALLBACK NoticeTopLevel(HWND window, LPARAM announcement) {
  NoticeChild(window, announcement);
  ::EnumChildWindows(window, NoticeChild, announcement);
  return TRUE;
}

// The message-only windows as they are now. FindWindowEx goes on from the window found last,
// and finds nothing once its process has destroyed that one; the walk then starts over, keeping
// what it found, so windows that come and go in other processes hide none of the others.
std::vector<HWND> MessageOnlyWindows() {
  std::vector<HWND> found;
  HWND after = nullptr;
  for (;;) {
    const HWND next = ::FindWindowExW(HWND_MESSAGE, after, nullptr, nullptr);
    if (next) {
      if (std::find(found.begin(), found.end(), next) == found.end()) found.push_back(next);
      after = next;
    } else if (!after || ::IsWindow(after)) {
      return found;
    } else {
      after = nullptr;
    }
  }
}

}  // namespace

std::vector<std::byte> UsbDeviceNotice() {
  const std::wstring name = std::wstring(kInterfacePath) + kInterfaceText;
  const size_t size =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(wchar_t);
  std::vector<std::byte> buffer(size);
  auto* notice = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
  notice->dbcc_size = static_cast<DWORD>(size);
  notice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  notice->dbcc_classguid = kUsbDeviceInterface;
  name.copy(notice->dbcc_name, name.size());
  return buffer;
}

void AnnounceUsbDevice(bool present) {
  const std::vector<std::byte> notice = UsbDeviceNotice();
  const Announcement announcement{
      static_cast<WPARAM>(present ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE),
      reinterpret_cast<LPARAM>(notice.data())};
  // The system tells the windows that registered for the device; which ones did is not known
  // here, so every window hears it: top-level, child and message-only.
  // The message-only windows are listed before any is sent to: a send may wait for its window,
  // and the list stays whole only while it is taken quickly.
  const LPARAM context = reinterpret_cast<LPARAM>(&announcement);
  const std::vector<HWND> messageOnly = MessageOnlyWindows();
  ::EnumWindows(NoticeTopLevel, context);
  for (const HWND window : messageOnly) NoticeTopLevel(window, context);
}

}  // namespace fp::sim
