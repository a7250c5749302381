#include "capture_control/core/play_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "capture_control/core/formats/page_paths.h"
#include "platform/win32/text_conversion.h"

#include <cwchar>

namespace fp::core {

bool PlayWaveFile(std::string_view fileName) {
  std::wstring name = win32::ToWide(fileName, CP_ACP);
  name.resize(std::wcslen(name.c_str()));  // the system reads the name to its first zero
  if (NamesRemoteOrDevice(name)) return false;
  return ::PlaySoundW(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC) != FALSE;
}

}  // namespace fp::core
