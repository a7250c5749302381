// The hostile page over the three front ends: rounds of a capture in which the page acts inside
// every event, each followed by the checks of the heap and by a capture through a fresh front end.
// Run under Wine's heap checking, so that a write into freed memory or a block freed twice shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "simulators/module_state.h"
#include "tests/system/front_end.h"
#include "tests/system/hostile_page.h"
#include "tests/system/resource_counters.h"
#include "tests/system/sensor_actions.h"
#include "tests/system/shake_fixture.h"
#include "tests/system/shake_options.h"
#include "tests/system/window_actions.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace fp::shake {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpUntil;

// Short: a page that closed the sensor or changed the mode leaves presses untaken and results
// unannounced, and the round need not wait long to see it.
constexpr auto kPressTaken = 1500ms;
constexpr auto kResultLimit = 3s;

class HostilePageRun : public Shake {
 protected:
  // One capture with the page listening, and in every other round the sensor pulled out, opened
  // while it is out (which the control reports, in a message box too) and plugged in again;
  // empty when the page saw nothing wrong, else what it saw.
  static std::string Round(FrontEnd& frontEnd, Mode mode, HostilePage& page, Random& random) {
    ResetSensor();
    const int finger = mode == Mode::Enrol ? random.Between(1, 10) : 0;
    page.Enter(frontEnd, finger);
    const int actedBefore = page.acted();
    // The page may take the control down at any event: every step asks whether it is there.
    if (!frontEnd.Create(mode) && page.acted() == actedBefore) return "the control was not made";
    if (frontEnd.Created()) frontEnd.Open();
    if (finger != 0 && frontEnd.Created()) frontEnd.SelectFinger(finger);
    const std::uint64_t print = kFingers[random.Between(0, int(std::size(kFingers)) - 1)];
    const bool pull = random.OneIn(2);
    const int presses = mode == Mode::Enrol ? 3 : 1;
    for (int i = 0; i < presses && frontEnd.Created(); ++i) {
      fp::testing::QueueFinger(print, i, 1);
      page.Queued(1);
      PumpUntil([&] { return sim::ReadStatus().queuedPresses == 0 || !frontEnd.Created(); },
                kPressTaken);
    }
    if (pull) {
      PumpFor(std::chrono::milliseconds(random.Between(0, 500)));
      PullOrPlug(false);
      PumpFor(std::chrono::milliseconds(random.Between(0, 300)));
      if (frontEnd.Created()) frontEnd.Open();
      PumpFor(std::chrono::milliseconds(random.Between(0, 500)));
      PullOrPlug(true);
    }
    PumpUntil([&] { return frontEnd.Announcements() >= 1 || !frontEnd.Created(); }, kResultLimit);
    fp::testing::PumpPending();
    page.Check();
    page.Leave();
    frontEnd.Destroy();
    std::string failure;
    for (const std::string& fault : page.TakeFaults()) failure += fault + "; ";
    for (const std::string& fault : frontEnd.TakeFaults())
      failure += "the host saw: " + fault + "; ";
    // A damaged heap stays damaged: only the round that damaged it is told.
    const std::string damaged = DamagedHeaps();
    if (!damaged.empty() && damaged != damaged_) failure += "damaged: " + damaged;
    damaged_ = damaged;
    return failure;
  }

  static inline std::string damaged_;  // the heaps found damaged so far
};

TEST_F(HostilePageRun, ActsInsideEveryEventAndLosesNothing) {
  Random random(Options().seed ^ 0x4);
  const std::filesystem::path exportFolder =
      L"C:\\shake-page-" + std::to_wstring(::GetCurrentProcessId());
  CallWatch watch(kCallLimit);
  HostilePage page(random, watch, exportFolder.string() + "\\");
  const int events = Options().pageEvents;
  const int report = std::max(1, events / 10);
  int round = 0;
  for (int nextReport = report; page.acted() < events; ++round) {
    FrontEnd& frontEnd = *frontEnds_[std::size_t(random.Between(0, 2))];
    const Mode mode = random.OneIn(2) ? Mode::Enrol : Mode::Verify;
    std::string failure;
    const auto start = std::chrono::steady_clock::now();
    {
      const WatchedCall watched(watch, "a round of the hostile page");
      failure = Round(frontEnd, mode, page, random);
    }
    const auto roundEnd = std::chrono::steady_clock::now();
    EXPECT_EQ(failure, "") << frontEnd.name() << ", " << NameOf(mode) << ", round " << round
                           << "; the page's last actions:" << page.Recent();
    // Mostly the shorter verification; every fourth an enrolment, whose finger is checked.
    FrontEnd& fresh = *frontEnds_[std::size_t(random.Between(0, 2))];
    const Mode freshMode = round % 4 == 3 ? Mode::Enrol : Mode::Verify;
    std::string next;
    {
      const WatchedCall watched(watch, "a capture after the hostile page");
      next = Capture(fresh, freshMode, random);
    }
    ASSERT_EQ(next, "") << "the " << NameOf(freshMode) << " through a fresh " << fresh.name()
                        << " after round " << round
                        << "; the page's last actions:" << page.Recent();
    if (Trace()) {
      const auto milliseconds = [](auto time) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
      };
      std::printf("round %d (%s, %s): %lld ms, then a fresh %s: %lld ms\n", round, frontEnd.name(),
                  NameOf(mode), milliseconds(roundEnd - start), fresh.name(),
                  milliseconds(std::chrono::steady_clock::now() - roundEnd));
      std::fflush(stdout);
    }
    if (page.acted() >= nextReport) {
      std::printf("after %d rounds: %d events heard, %d acted on\n", round + 1, page.heard(),
                  page.acted());
      std::fflush(stdout);
      nextReport += report;
    }
  }
  std::printf("hostile page: %d rounds, %d events heard, %d acted on (%s)\n", round, page.heard(),
              page.acted(), page.Summary().c_str());
  std::error_code error;
  std::filesystem::remove_all(exportFolder, error);
}

}  // namespace
}  // namespace fp::shake
