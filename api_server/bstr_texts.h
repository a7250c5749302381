// Texts across the COM boundary: BSTRs in, 8-bit texts of the system code page inside.
#pragma once

#include "platform/win32/text_conversion.h"

#include <oleauto.h>

#include <optional>
#include <string>
#include <string_view>

namespace fp::api {

// The 8-bit text of a BSTR; nothing for a missing one.
inline std::optional<std::string> AnsiText(BSTR text) {
  if (!text) return std::nullopt;
  return win32::ToNarrow(std::wstring_view(text, SysStringLen(text)), CP_ACP);
}

// A new BSTR that the caller owns.
inline BSTR NewBstr(std::wstring_view text) {
  return SysAllocStringLen(text.data(), UINT(text.size()));
}
inline BSTR NewBstrFromAnsi(std::string_view text) { return NewBstr(win32::ToWide(text, CP_ACP)); }

}  // namespace fp::api
