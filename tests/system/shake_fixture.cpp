/*
 * Runs one whole capture through a front end and returns the first thing that went wrong as text,
 * an empty string meaning success. Capture wraps CaptureIn so that the control is destroyed and
 * its faults are collected whichever step returned early. The suite makes the three front ends
 * once and shares them between tests; the sensor is reset before each test and again before each
 * capture.
 */
#include "tests/system/shake_fixture.h"

#include <cstdlib>

#include "simulators/module_state.h"
#include "tests/system/sensor_actions.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace fp::shake {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpUntil;

constexpr auto kCaptureLimit = 60s;

}  // namespace

const char* NameOf(Mode mode) { return mode == Mode::Enrol ? "enrolment" : "verification"; }

void PumpFor(std::chrono::milliseconds time) {
  // The condition is never true, so messages are pumped until the time is up.
  PumpUntil([] { return false; }, time);
}

bool Trace() { return std::getenv("FP_SHAKE_TRACE") != nullptr; }

void Shake::SetUpTestSuite() {
  for (const wchar_t* name : {L"ZarvoFPAPI.dll", L"Plindev.dll", L"npVQFPAPICtrl.dll"}) {
    fp::testing::RegisterBuiltLibrary(name);
  }
  ResetSensor();
  frontEnds_[0] = MakeActiveXFrontEnd();
  frontEnds_[1] = MakePluginFrontEnd();
  frontEnds_[2] = MakeFlatApiFrontEnd();
}

void Shake::TearDownTestSuite() {
  // Releases the front ends here because static destruction would come only after main has called
  // OleUninitialize.
  for (auto& frontEnd : frontEnds_) frontEnd.reset();
}

void Shake::SetUp() { ResetSensor(); }

std::string Shake::Capture(FrontEnd& frontEnd, Mode mode, Random& random) {
  std::string failure = CaptureIn(frontEnd, mode, random);
  // Runs after a failed step too, since CaptureIn returns early without cleaning up. Faults are
  // taken afterwards, so those raised during destruction count as well.
  frontEnd.Destroy();
  for (const std::string& fault : frontEnd.TakeFaults()) failure += "; the host saw: " + fault;
  return failure;
}

std::string Shake::CaptureIn(FrontEnd& frontEnd, Mode mode, Random& random) {
  ResetSensor();
  if (!frontEnd.Create(mode)) return "the control was not made";
  if (!frontEnd.Open()) return "the sensor did not open";
  const int finger = random.Between(1, 10);
  if (mode == Mode::Enrol && !frontEnd.SelectFinger(finger)) return "the finger was refused";
  const std::uint64_t print = kFingers[random.Between(0, int(std::size(kFingers)) - 1)];
  const int presses = mode == Mode::Enrol ? 3 : 1;
  // One press at a time, as a finger comes and goes.
  for (int i = 0; i < presses; ++i) {
    fp::testing::QueueFinger(print, i, 1);
    WaitForPressesTaken(10s);
  }
  if (!PumpUntil([&] { return frontEnd.Announcements() >= 1; }, kCaptureLimit)) {
    const sim::ModuleStatus status = sim::ReadStatus();
    return "no result within the time, " + std::to_string(status.queuedPresses) + " of " +
           std::to_string(presses) + " presses left, " + std::to_string(status.openHandles) +
           " sensor handles open; the host heard:" + frontEnd.Heard();
  }
  const std::string result = frontEnd.Fetch();
  if (result.empty()) return "an announced result could not be fetched";
  if (mode == Mode::Enrol && frontEnd.FingerOf(result) != finger) {
    return "the template of " + std::string(kFingerNames[finger]) + " came as finger " +
           std::to_string(frontEnd.FingerOf(result));
  }
  // Lets a second announcement still waiting in the message queue arrive, so that the exact count
  // below catches a repeat.
  fp::testing::PumpPending();
  if (frontEnd.Announcements() != 1) {
    return "one result announced " + std::to_string(frontEnd.Announcements()) + " times";
  }
  frontEnd.Close();
  return {};
}

}  // namespace fp::shake
