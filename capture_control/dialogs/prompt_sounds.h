// The prompt sounds: wave files in one folder, played while the sound flag is on.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace fp::dialogs {

// The process-wide sound folder and sound flag. The front ends set them on their window thread
// while they set up or on a script call; the dialogs read them, also on capture threads, so the
// folder is reached only through its two functions.
extern std::atomic<int> g_bSoundOn;

// Makes the sound folder "<windowsFolder>\Media\Ostrel\", with C:\windows for an empty
// `windowsFolder` (a text in the ANSI code page, as the core answers it).
void SetMediaFolderUnder(const std::string& windowsFolder);
// The sound folder, with a trailing separator; empty until set.
std::wstring MediaFolder();

// Plays a wave file of the sound folder without waiting, cutting off one that plays; does
// nothing with the flag off. A missing file is not reported.
void PlayPrompt(std::wstring_view fileName);
// The same, returning when the sound has ended.
void PlayPromptAndWait(std::wstring_view fileName);

// A swipe sensor: its device name contains "KDT" or "PMW", compared case-sensitively.
bool IsSwipeSensor(std::wstring_view deviceName) noexcept;

}  // namespace fp::dialogs
