#include "capture_control/dialogs/texts.h"

#include <windows.h>

#include "capture_control/dialogs/string_ids.h"
#include "platform/win32/module.h"

namespace fp::dialogs {

std::wstring LoadText(int id) {
  const HMODULE module = win32::ModuleOf(reinterpret_cast<const void*>(&LoadText));
  const wchar_t* text = nullptr;
  // With a zero length LoadString hands out the resource's own read-only copy.
  const int length =
      ::LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return std::wstring(text, static_cast<std::size_t>(length));
}

int ErrorTextId(int code) noexcept {
  switch (code) {
    case -1000:
    case -1007:
    case -1008:
    case -1009:
    case -1011:
      return IDS_ERROR_PARAMETER;
    case -1001:
      return IDS_ERROR_NOT_REGISTERED;
    case -1002:
      return 0;
    case -1003:
      return IDS_ERROR_CORE_OBJECT;
    case -1004:
      return IDS_ERROR_MEMORY;
    case -1005:
      return IDS_ERROR_DEVICE_NOT_INSERTED;
    case -1006:
      return IDS_ERROR_DEVICE_COMPONENTS;
    case -2000:
      return IDS_ERROR_CREATE_EVENTS;
    case -2001:
    case -2002:
      return IDS_ERROR_CREATE_THREAD;
    case -3000:
      return IDS_ERROR_NO_SDK;
    case -3001:
      return IDS_ERROR_NO_DEVICE_FOUND;
    case -3002:
      return IDS_ERROR_REGISTRY;
    case -4000:
      return IDS_ERROR_ARGUMENT;
    default:
      break;
  }
  if (code <= -2003 && code >= -2007) return IDS_ERROR_DEVICE_MISSING + (-2003 - code);
  if (code <= -2008 && code >= -2013) return 0;
  if (code <= -2014 && code >= -2025) return IDS_ERROR_MULTIPLE_SENSORS + (-2014 - code);
  return IDS_ERROR_UNDEFINED;
}

std::wstring LoadErrorString(int code) {
  const int id = ErrorTextId(code);
  return id == 0 ? std::wstring() : LoadText(id);
}

std::wstring ImageErrorText(int code) {
  if ((code >= 1 && code <= 20) || code == 50) return LoadText(IDS_IMAGE_QUALITY_BASE + code);
  return {};
}

}  // namespace fp::dialogs
