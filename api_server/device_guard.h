// The guarded opening of a sensor: one registered holder per device code across every process
// that loads the server. Opening with mode 1 asks the holder, in this process or another, to
// close its sensor first, through the code's named release event; the holder's device thread
// closes it and answers. Holders are recorded with their process in the shared section, so a
// holder that died is simply replaced, and one that does not answer in time is reported.
#pragma once

#include "platform/win32/unique_resource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace fp::api {

inline constexpr int kFirstGuardedCode = 3;
inline constexpr int kLastGuardedCode = 99;
inline constexpr int kTakeFromHolderMode = 1;
inline constexpr unsigned kHolderAnswerMilliseconds = 5000;

// "CWJ_KUT" and the device code in binary digits: code 6 gives "CWJ_KUT110".
std::wstring ReleaseEventName(int deviceCode);

// The in-use flag of a device code in the shared section (for diagnostics and tests).
bool DeviceCodeInUse(int deviceCode);

// The named objects of one device code.
struct CodeObjects;

class DeviceGuard {
 public:
  // `open` opens the sensor and answers its code (0 when open); `close` closes it. `close`
  // runs on the guard's device thread when another opening takes the sensor, so it must not
  // need the thread that called Open; `taken` then follows on the same thread, once the taker
  // has its answer, to tell the client that its sensor is gone.
  DeviceGuard(std::function<short()> open, std::function<void()> close,
              std::function<void()> taken = {});
  DeviceGuard(const DeviceGuard&) = delete;
  DeviceGuard& operator=(const DeviceGuard&) = delete;
  ~DeviceGuard() { Close(); }

  // Mode 1 takes the sensor from its holder (-2015 when a live holder does not answer in 5
  // seconds); any other mode answers 0 at once when this guard is open. Then the sensor is
  // opened; a failure code comes back and leaves the guard closed.
  short Open(int deviceCode, int mode);
  // Closes this guard's own sensor, if it still has it; never another holder's.
  void Close();
  // Close for a thread that must not wait for the device thread or for a handover: one inside
  // the sensor's own event, which a device thread closing the sensor waits for. The sensor is
  // closed here unless the device thread closes it already; the device thread gives the record
  // up and ends by itself, and is joined by the next Open or Close.
  void CloseWithoutWaiting();
  bool IsOpen() const { return opened_; }
  // True on the device thread of any guard: a close there must not wait for an image's handler.
  static bool OnDeviceThread();

 private:
  void DeviceThread(const CodeObjects& objects, int deviceCode, std::uint64_t ticket);
  void EndDeviceThread();

  std::function<short()> open_;
  std::function<void()> close_;
  std::function<void()> taken_;
  std::atomic<bool> opened_{false};
  // Set while this guard's own mode-1 opening asks the holder, which may be this guard.
  std::atomic<bool> reopening_{false};
  int deviceCode_ = 0;
  std::uint64_t ticket_ = 0;    // this guard's registration, 0 when it holds none
  win32::UniqueHandle stop_;    // ends the device thread on Close: the closer does the rest
  win32::UniqueHandle giveUp_;  // the device thread gives the record up and ends
  std::thread deviceThread_;
};

}  // namespace fp::api
