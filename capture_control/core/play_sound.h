// Plays a wave file asynchronously, as the page names it.
#pragma once

#include <string_view>

namespace fp::core {

// True when playback started. The name is used as given: no folder is added and the control's
// sound switch is not consulted.
bool PlayWaveFile(std::string_view fileName);

}  // namespace fp::core
