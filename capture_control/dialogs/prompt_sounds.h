// The prompt sounds: wave files in one folder, played while the sound flag is on.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace fp::dialogs {

// The process-wide sound folder (with a trailing separator) and sound flag. The front ends write
// them on their window thread while they set up or on a script call; the dialogs read them.
extern std::wstring g_strMediaFolder;
extern std::atomic<int> g_bSoundOn;

// The Windows directory followed by "\Media\Ostrel\"; `fallback` in front when the Windows
// directory cannot be read.
std::wstring DefaultMediaFolder(std::wstring_view fallback);

// Plays a wave file of the sound folder without waiting, cutting off one that plays; does
// nothing with the flag off. A missing file is not reported.
void PlayPrompt(std::wstring_view fileName);
// The same, returning when the sound has ended.
void PlayPromptAndWait(std::wstring_view fileName);

// A swipe sensor: its device name contains "KDT" or "PMW", compared case-sensitively.
bool IsSwipeSensor(std::wstring_view deviceName) noexcept;

}  // namespace fp::dialogs
