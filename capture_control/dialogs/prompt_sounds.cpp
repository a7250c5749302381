#include "capture_control/dialogs/prompt_sounds.h"

#include <windows.h>
#include <mmsystem.h>

#include <vector>

namespace fp::dialogs {

std::wstring g_strMediaFolder;
std::atomic<int> g_bSoundOn = 1;

namespace {

void Play(std::wstring_view fileName, DWORD how) {
  if (g_bSoundOn == 0) return;
  const std::wstring path = g_strMediaFolder + std::wstring(fileName);
  ::PlaySoundW(path.c_str(), nullptr, SND_FILENAME | how);
}

}  // namespace

std::wstring DefaultMediaFolder(std::wstring_view fallback) {
  std::vector<wchar_t> folder(MAX_PATH + 1);
  const UINT length = ::GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  std::wstring windows = length > 0 && length < folder.size() ? std::wstring(folder.data(), length)
                                                              : std::wstring(fallback);
  return windows + L"\\Media\\Ostrel\\";
}

void PlayPrompt(std::wstring_view fileName) { Play(fileName, SND_ASYNC); }

void PlayPromptAndWait(std::wstring_view fileName) { Play(fileName, SND_SYNC); }

bool IsSwipeSensor(std::wstring_view deviceName) noexcept {
  return deviceName.find(L"KDT") != std::wstring_view::npos ||
         deviceName.find(L"PMW") != std::wstring_view::npos;
}

}  // namespace fp::dialogs
