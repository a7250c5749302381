// The arguments of the image events of _IFPSensorEvents, as a driver fires them.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <array>

namespace fp::sensor {

// The pixel buffer (borrowed: it must outlive the firing), width, height and state, in
// declaration order.
inline std::array<VARIANT, 4> ImageEventArguments(BYTE* pixels, LONG width, LONG height,
                                                  SHORT state) noexcept {
  std::array<VARIANT, 4> arguments{};
  for (VARIANT& argument : arguments) ::VariantInit(&argument);
  arguments[0].vt = VT_UI1 | VT_BYREF;
  arguments[0].pbVal = pixels;
  arguments[1].vt = VT_I4;
  arguments[1].lVal = width;
  arguments[2].vt = VT_I4;
  arguments[2].lVal = height;
  arguments[3].vt = VT_I2;
  arguments[3].iVal = state;
  return arguments;
}

}  // namespace fp::sensor
