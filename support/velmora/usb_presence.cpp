#include "support/velmora/usb_presence.h"

#include "common/text.h"

#include <setupapi.h>

#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>

namespace fp::presence {
namespace {

struct DeviceSetCloser {
  void operator()(HDEVINFO set) const { SetupDiDestroyDeviceInfoList(set); }
};
using DeviceSet = std::unique_ptr<std::remove_pointer_t<HDEVINFO>, DeviceSetCloser>;

std::wstring IdText(const wchar_t* format, std::uint32_t id) {
  wchar_t text[16];
  std::swprintf(text, 16, format, unsigned(id));
  return LowerCase(text);
}

bool NamesAfterFirst(const std::wstring& path, const std::wstring& part) {
  const auto at = path.find(part);
  return at != std::wstring::npos && at > 0;
}

}  // namespace

int CountPresentInterfaces(const GUID& interfaceClass, std::uint32_t productId,
                           std::uint32_t vendorId, InterfaceDetail* lastMatch) {
  const HDEVINFO raw = SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (raw == INVALID_HANDLE_VALUE) return 0;
  const DeviceSet devices(raw);
  const std::wstring pid = IdText(L"pid_%.4X", productId);
  const std::wstring vid = IdText(L"vid_%.4X", vendorId);
  int count = 0;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(devices.get(), nullptr, &interfaceClass, index, &data)) break;
    alignas(SP_DEVICE_INTERFACE_DETAIL_DATA_W) InterfaceDetail detail{};
    auto* header = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detail.data());
    header->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(devices.get(), &data, header, DWORD(detail.size()),
                                          nullptr, nullptr))
      continue;
    const std::size_t pathRoom =
        (detail.size() - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    const std::wstring path =
        LowerCase(std::wstring_view(header->DevicePath, wcsnlen(header->DevicePath, pathRoom)));
    if (!NamesAfterFirst(path, pid) || !NamesAfterFirst(path, vid)) continue;
    ++count;
    if (lastMatch) *lastMatch = detail;
  }
  return count;
}

}  // namespace fp::presence
