#include "capture_control/core/play_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/text_conversion.h"

namespace fp::core {

bool PlayWaveFile(std::string_view fileName) {
  const std::wstring name = win32::ToWide(fileName, CP_ACP);
  return ::PlaySoundW(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC) != FALSE;
}

}  // namespace fp::core
