// What a user does to the windows of the capture dialogs, and the deadline on every call that
// might wait: no call of the run may hang it.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/unique_resource.h"

namespace fp::shake {

// The first visible descendant of `root` with this control id; null when none.
HWND FindControl(HWND root, int id);
// Clicks the enrolment panel's return button, which gives up the finger under way.
void PressReturnButton(HWND root);

// While it lives, answers every dialog box and popup of this thread that comes up (about box,
// message box, popup) with Cancel or No, as an impatient user would.
class DialogAnswerer {
 public:
  DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;
  ~DialogAnswerer();

 private:
  UINT_PTR timer_;
};

// Watches the calls of one thread, as a user at the sensor: a call that takes a while gets a
// finger pressed every second (which ends a wait for one); one that still waits, say because the
// page asked for more minutiae than a finger has, gets the sensor pulled out, and plugged in
// again when it returns. A call that takes longer than the limit ends the process with a report,
// since a hung page is a failure the run cannot recover from. Calls nest: one made inside another
// (a page's handler inside an event) is watched until it returns, then the outer one again.
class CallWatch {
 public:
  // The call under way when another begins inside it.
  struct Outer {
    const char* what;
    std::int64_t startedAt;
    std::string name;
  };

  explicit CallWatch(std::chrono::seconds limit);
  CallWatch(const CallWatch&) = delete;
  CallWatch& operator=(const CallWatch&) = delete;
  ~CallWatch();

  // Marks the start of a call named `what` (a static text) and answers the call it interrupts;
  // End marks its end and watches that one again.
  Outer Begin(const char* what);
  // Names the call under way more closely, for the report.
  void Name(const std::string& name);
  void End(const Outer& outer);
  // Fingers pressed so far because a call waited.
  int presses() const { return presses_; }

 private:
  void Watch();
  void ActOn(const char* what, std::int64_t started, std::chrono::milliseconds took);

  const std::chrono::seconds limit_;
  std::atomic<const char*> current_{nullptr};
  std::atomic<std::int64_t> startedAt_{0};  // milliseconds of the steady clock
  std::mutex nameMutex_;
  std::string name_;
  std::mutex sensorMutex_;  // over pulling the sensor out and the end of a call
  bool pulled_ = false;
  std::atomic<int> presses_{0};
  win32::UniqueHandle stop_;
  std::thread watcher_;
};

// Begin and End around one scope.
class WatchedCall {
 public:
  WatchedCall(CallWatch& watch, const char* what) : watch_(watch), outer_(watch_.Begin(what)) {}
  WatchedCall(const WatchedCall&) = delete;
  WatchedCall& operator=(const WatchedCall&) = delete;
  ~WatchedCall() { watch_.End(outer_); }

 private:
  CallWatch& watch_;
  const CallWatch::Outer outer_;
};

}  // namespace fp::shake
