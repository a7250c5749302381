// The page's PlaySound: a local wave file plays; a name on another host or of a device is refused
// without reaching the system.
#include "capture_control/core/play_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fp::core {
namespace {

// A tenth of a second of silence: 8 kHz, 8 bits, one channel.
std::vector<char> SilentWave() {
  constexpr std::uint32_t kSamples = 800;
  std::vector<char> wave;
  const auto text = [&](const char* four) { wave.insert(wave.end(), four, four + 4); };
  const auto number = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wave.push_back(char(value >> (8 * i)));
  };
  text("RIFF");
  number(36 + kSamples, 4);
  text("WAVE");
  text("fmt ");
  number(16, 4);
  number(1, 2);     // PCM
  number(1, 2);     // one channel
  number(8000, 4);  // samples a second
  number(8000, 4);  // bytes a second
  number(1, 2);     // bytes a sample
  number(8, 2);     // bits a sample
  text("data");
  number(kSamples, 4);
  wave.insert(wave.end(), kSamples, char(0x80));
  return wave;
}

TEST(PlaySound, ALocalFilePlaysAndARemoteOrDeviceNameIsRefused) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "play_sound_test.wav";
  {
    const std::vector<char> wave = SilentWave();
    std::ofstream(file, std::ios::binary).write(wave.data(), std::streamsize(wave.size()));
  }
  const std::string local = file.string();
  EXPECT_TRUE(PlayWaveFile(local));
  for (const std::string& name :
       {"\\\\?\\" + local, "\\\\.\\" + local, "//?/" + local,
        std::string("\\\\some-host\\share\\x.wav"), std::string("/\\some-host/share/x.wav"),
        "\\??\\" + local, std::string("nul.wav"), std::string("\\\\.\\COM1")}) {
    EXPECT_FALSE(PlayWaveFile(name)) << name;
  }
  ::PlaySoundW(nullptr, nullptr, 0);  // stops what still plays, so the file can go
  std::error_code error;
  std::filesystem::remove(file, error);
}

}  // namespace
}  // namespace fp::core
