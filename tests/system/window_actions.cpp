#include "tests/system/window_actions.h"

#include <cstdio>
#include <utility>

#include "simulators/module_state.h"
#include "tests/printgen/print_generator.h"
#include "tests/system/sensor_actions.h"

namespace fp::shake {
namespace {

constexpr DWORD kAnswerPeriodMilliseconds = 300;
constexpr auto kPressAfter = std::chrono::seconds(3);
constexpr auto kPullAfter = std::chrono::seconds(20);

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM search) {
  auto& s = *reinterpret_cast<Search*>(search);
  if (::GetDlgCtrlID(window) != s.id || !::IsWindowVisible(window)) return TRUE;
  s.found = window;
  return FALSE;
}

BOOL CALLBACK AnswerDialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  const int answer = ::GetDlgItem(window, IDNO) ? IDNO : IDCANCEL;
  ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  return TRUE;
}

void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), &AnswerDialog, 0);
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

HWND FindControl(HWND root, int id) {
  Search search{id, nullptr};
  ::EnumChildWindows(root, &MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PressReturnButton(HWND root) {
  constexpr int kReturnButton = 218;
  if (const HWND button = FindControl(root, kReturnButton)) {
    ::PostMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(kReturnButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
  }
}

DialogAnswerer::DialogAnswerer()
    : timer_(::SetTimer(nullptr, 0, kAnswerPeriodMilliseconds, &AnswerDialogs)) {}

DialogAnswerer::~DialogAnswerer() { ::KillTimer(nullptr, timer_); }

CallWatch::CallWatch(std::chrono::seconds limit)
    : limit_(limit), stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  watcher_ = std::thread(&CallWatch::Watch, this);
}

CallWatch::~CallWatch() {
  ::SetEvent(stop_.get());
  watcher_.join();
}

CallWatch::Outer CallWatch::Begin(const char* what) {
  Outer outer{current_, startedAt_, {}};
  {
    const std::lock_guard lock(nameMutex_);
    outer.name = std::exchange(name_, {});
  }
  startedAt_ = Now();
  current_ = what;
  return outer;
}

void CallWatch::Name(const std::string& name) {
  const std::lock_guard lock(nameMutex_);
  name_ = name;
}

void CallWatch::End(const Outer& outer) {
  {
    const std::lock_guard lock(sensorMutex_);
    current_ = nullptr;
    if (pulled_) PullOrPlug(true);
    pulled_ = false;
  }
  {
    const std::lock_guard lock(nameMutex_);
    name_ = outer.name;
  }
  // The outer call's time runs on from its own start: it has waited all along.
  startedAt_ = outer.startedAt;
  current_ = outer.what;
}

void CallWatch::Watch() {
  while (::WaitForSingleObject(stop_.get(), 1000) == WAIT_TIMEOUT) {
    const char* what = current_;
    if (!what) continue;
    const std::int64_t started = startedAt_;
    const auto took = std::chrono::milliseconds(Now() - started);
    if (took > limit_) {
      std::string name;
      {
        const std::lock_guard lock(nameMutex_);
        name = name_;
      }
      std::fprintf(stderr, "HANG: %s (%s) has not returned after %lld s\n", what, name.c_str(),
                   static_cast<long long>(limit_.count()));
      std::fflush(stderr);
      ::TerminateProcess(::GetCurrentProcess(), 3);
    }
    ActOn(what, started, took);
  }
}

void CallWatch::ActOn(const char* what, std::int64_t started, std::chrono::milliseconds took) {
  if (took > kPullAfter) {
    const std::lock_guard lock(sensorMutex_);
    // Still the same call: one that began since is not the one that waited.
    if (current_ == what && startedAt_ == started && !pulled_) {
      pulled_ = true;
      PullOrPlug(false);
    }
  } else if (took > kPressAfter && sim::ReadStatus().queuedPresses == 0) {
    if (sim::QueuePress(printgen::GenerateImpression(900, presses_ % 3, 256, 288).pixels))
      ++presses_;
  }
}

}  // namespace fp::shake
