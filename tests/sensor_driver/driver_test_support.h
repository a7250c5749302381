// Helpers of the driver tests: programs run with a time limit, test images, and a sink that
// records _IFPSensorEvents.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/event_sink.h"
#include "tests/testing/program_folder.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fp::test {

using namespace std::chrono_literals;

using fp::testing::ProgramFolder;
// Runs `commandLine`; its exit code, or nullopt when it did not end within `limit` (it is then
// ended).
std::optional<DWORD> RunProgram(const std::wstring& commandLine, std::chrono::milliseconds limit);
// sensorsim.exe with `arguments`; true when it answered 0.
bool SensorSim(const std::wstring& arguments);

// A 256 x 288 image that differs for every seed and is not symmetric top to bottom.
std::vector<std::uint8_t> MakePress(int seed);
// Writes `pixels` as a binary PGM into the temporary folder; answers its path.
std::wstring WritePgm(const std::wstring& name, const std::vector<std::uint8_t>& pixels);

// Threads of this process that started in Plindev.dll: its capture threads.
int DriverThreadCount();
// Polls `condition` until it holds or `limit` passes.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit);

struct ImageEvent {
  DISPID id;
  bool nullBuffer;
  long width;
  long height;
  short state;
  std::vector<std::uint8_t> pixels;  // a copy when the event carried an image
};

// Records each event; `onEvent` then runs on the firing thread (the driver's capture thread).
class ImageRecorder final : public com::EventSink {
 public:
  ImageRecorder();
  std::function<void(const ImageEvent&)> onEvent;

  std::vector<ImageEvent> Events() const;
  // True once at least `count` events have arrived, false when `limit` passed first.
  bool WaitForCount(size_t count, std::chrono::milliseconds limit) const;

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& params) override;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable arrived_;
  std::vector<ImageEvent> events_;
};

}  // namespace fp::test
