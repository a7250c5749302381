#include "capture_control/dialogs/prompt_sounds.h"

#include <windows.h>
#include <mmsystem.h>

#include <mutex>

#include "platform/win32/text_conversion.h"

namespace fp::dialogs {

std::atomic<int> g_bSoundOn = 1;

namespace {

std::mutex g_mediaFolderLock;
std::wstring g_strMediaFolder;

void Play(std::wstring_view fileName, DWORD how) {
  if (g_bSoundOn == 0) return;
  const std::wstring path = MediaFolder() + std::wstring(fileName);
  ::PlaySoundW(path.c_str(), nullptr, SND_FILENAME | how);
}

}  // namespace

void SetMediaFolderUnder(const std::string& windowsFolder) {
  std::wstring folder =
      win32::ToWide(windowsFolder.empty() ? "C:\\windows" : windowsFolder, CP_ACP);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  folder += L"\\Media\\Ostrel\\";
  const std::lock_guard lock(g_mediaFolderLock);
  g_strMediaFolder = std::move(folder);
}

std::wstring MediaFolder() {
  const std::lock_guard lock(g_mediaFolderLock);
  return g_strMediaFolder;
}

void PlayPrompt(std::wstring_view fileName) { Play(fileName, SND_ASYNC); }

void PlayPromptAndWait(std::wstring_view fileName) { Play(fileName, SND_SYNC); }

bool IsSwipeSensor(std::wstring_view deviceName) noexcept {
  return deviceName.find(L"KDT") != std::wstring_view::npos ||
         deviceName.find(L"PMW") != std::wstring_view::npos;
}

}  // namespace fp::dialogs
