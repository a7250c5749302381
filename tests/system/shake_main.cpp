// The shake run: the three front ends of the capture control, loaded as they ship, driven
// through whole cycles, interrupted at random moments, called with hostile arguments and put in
// a hostile page that acts inside their events.
//
//   system_shake_tests [--seed=N] [--cycles=N] [--interruptions=N] [--calls=N] [--events=N]
//                      [--long] [GoogleTest options]
//
// --seed           the seed of every random choice (default: from the clock; always printed,
//                  so a failing run replays with it)
// --cycles         create-to-destroy cycles across the front ends (default 24; the first 12
//                  warm up, the rest must leave the resources flat)
// --interruptions  interrupted captures, each of the five interruptions in each mode in turn
//                  on a front end drawn at random (default 10)
// --calls          hostile calls per front end (default 100)
// --events         events of the front ends at which the hostile page acts (default 25)
// --long           the long form: 1000 cycles, 300 interruptions, 3000 calls, 1000 events
// The environment variables FP_SHAKE_SEED, FP_SHAKE_CYCLES, FP_SHAKE_INTERRUPTIONS,
// FP_SHAKE_CALLS, FP_SHAKE_EVENTS and FP_SHAKE_LONG=1 do the same; arguments win. FP_SHAKE_TRACE=1
// prints every hostile call with its answer and time. A call that does not return in 90 s ends the
// run with its name. A copy of the program started with --take-over=NAME holds the sensor for the
// run.
//
// The hostile page checks every heap of the process after each of its rounds; under Wine's heap
// checking (WINEDEBUG=warn+heap) freed blocks are kept filled, so a write into one fails that
// check, and Wine names a block freed twice on the output, which the suite fails on.
//
// Under Wine: WINEDEBUG=warn+heap scripts/wine build/win32/bin/system_shake_tests.exe --long
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/system/shake_options.h"
#include "tests/system/take_over.h"

namespace fp::shake {
namespace {

ShakeOptions g_options;

// The value of `--name=` in `argument`, or of the variable, or nothing.
const char* Setting(const std::string& argument, const char* name, const char* variable) {
  const std::string prefix = std::string("--") + name + "=";
  if (argument.rfind(prefix, 0) == 0) return argument.c_str() + prefix.size();
  return argument.empty() ? std::getenv(variable) : nullptr;
}

void Read(const std::string& argument) {
  if (argument == "--long" || (argument.empty() && std::getenv("FP_SHAKE_LONG"))) {
    g_options.cycles = 1000;
    g_options.interruptions = 300;
    g_options.hostileCalls = 3000;
    g_options.pageEvents = 1000;
  }
  if (const char* seed = Setting(argument, "seed", "FP_SHAKE_SEED")) {
    g_options.seed = std::strtoull(seed, nullptr, 10);
  }
  if (const char* cycles = Setting(argument, "cycles", "FP_SHAKE_CYCLES")) {
    g_options.cycles = std::atoi(cycles);
  }
  if (const char* count = Setting(argument, "interruptions", "FP_SHAKE_INTERRUPTIONS")) {
    g_options.interruptions = std::atoi(count);
  }
  if (const char* calls = Setting(argument, "calls", "FP_SHAKE_CALLS")) {
    g_options.hostileCalls = std::atoi(calls);
  }
  if (const char* events = Setting(argument, "events", "FP_SHAKE_EVENTS")) {
    g_options.pageEvents = std::atoi(events);
  }
}

}  // namespace

const ShakeOptions& Options() { return g_options; }

}  // namespace fp::shake

int main(int argc, char** argv) {
  using namespace fp::shake;
  const std::wstring command = ::GetCommandLineW();
  if (const auto at = command.find(kTakeOverArgument); at != std::wstring::npos) {
    std::wstring name = command.substr(at + std::char_traits<wchar_t>::length(kTakeOverArgument));
    name = name.substr(0, name.find(L' '));
    if (FAILED(::OleInitialize(nullptr))) return 5;
    const int code = RunTakeOver(name);
    ::OleUninitialize();
    return code;
  }
  ::testing::InitGoogleTest(&argc, argv);
  g_options = {::GetTickCount() ^ (std::uint64_t(::GetCurrentProcessId()) << 32), 24, 10, 100, 25};
  Read({});
  for (int i = 1; i < argc; ++i) Read(argv[i]);
  std::printf(
      "shake: seed %llu, %d cycles, %d interruptions, %d hostile calls per front end, "
      "%d events acted on\n",
      static_cast<unsigned long long>(g_options.seed), g_options.cycles, g_options.interruptions,
      g_options.hostileCalls, g_options.pageEvents);
  std::fflush(stdout);
  if (FAILED(::OleInitialize(nullptr))) return 5;
  const int result = RUN_ALL_TESTS();
  ::OleUninitialize();
  return result;
}
