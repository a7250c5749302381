// Plays a wave file asynchronously, as the page names it.
#pragma once

#include <string_view>

namespace fp::core {

// True when playback started. The name is used as given: no folder is added and the control's
// sound switch is not consulted. A name on another host or of a device (NamesRemoteOrDevice) is
// refused without asking the system, so a page can neither reach a share with the user's
// credentials nor open a port.
bool PlayWaveFile(std::string_view fileName);

}  // namespace fp::core
