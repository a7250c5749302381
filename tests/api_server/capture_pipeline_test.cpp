#include "api_server/capture_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <thread>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fp::api {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Image byte 0 is the minutiae count the fake extraction finds (255: extraction fails) and
// byte 1 a tag that names the press; merges are decided by a rule over the three tags.
using MergeRule = std::function<std::optional<int>(int, int, int)>;

struct FakeEngine : CaptureEngine {
  MergeRule merge = [](int, int, int) { return std::nullopt; };
  std::vector<std::pair<int, int>>* parameters = nullptr;

  int SetParameter(int code, int value) override {
    if (parameters) parameters->emplace_back(code, value);
    return code == 999 ? -10 : 0;
  }
  bool Extract(int, int, std::span<std::uint8_t> image, std::span<std::uint8_t> record, int& length,
               int& quality) override {
    if (image[0] == 255) return false;
    record[5] = image[0];
    record[7] = image[1];
    length = 8 + image[0];
    quality = 0;
    image[0] = 0;  // as the real extraction, it overwrites its input
    return true;
  }
  int MinutiaCount(std::span<const std::uint8_t> record) override {
    return record[5] | record[6] << 8;
  }
  int Extend(std::span<std::uint8_t>, int length) override { return length + 10; }
  bool Merge(const std::array<std::span<const std::uint8_t>, 3>& in, std::span<std::uint8_t> out,
             int& length, int& quality) override {
    const auto result = merge(in[0][7], in[1][7], in[2][7]);
    if (!result) return false;
    out[5] = 20;
    length = *result;
    quality = 0;
    return true;
  }
  int Match(std::span<const std::uint8_t>, std::span<const std::uint8_t>) override { return 0; }
};

struct Recorder : CaptureOutlet {
  std::vector<std::string> events;
  Bytes lastRecord;
  Bytes lastPixels;
  ResultCounters lastCounters;
  std::function<void()> onState;

  void StartImages() override { events.push_back("start"); }
  void StopImages() override { events.push_back("stop"); }
  void ImageError(int code) override { events.push_back("error " + std::to_string(code)); }
  void ImageArrived(std::span<const std::uint8_t> pixels, int, int, int state) override {
    lastPixels.assign(pixels.begin(), pixels.end());
    events.push_back("image " + std::to_string(state));
  }
  void ImageState(const CapturedImage& image, int step, int state) override {
    EXPECT_EQ(image.hex.size(), 2 * image.pixels.size());
    events.push_back("state " + std::to_string(step) + "/" + std::to_string(state));
    if (onState) onState();
  }
  void Feature(std::span<const std::uint8_t> record, const ResultCounters& counters) override {
    lastRecord.assign(record.begin(), record.end());
    lastCounters = counters;
    events.push_back("feature " + std::to_string(record.size()));
  }
  void Template(std::span<const std::uint8_t> record, std::int32_t combo,
                const ResultCounters& counters) override {
    lastRecord.assign(record.begin(), record.end());
    lastCounters = counters;
    events.push_back("template " + std::to_string(combo));
  }
};

class CapturePipelineTest : public ::testing::Test {
 protected:
  CapturePipelineTest() {
    auto owned = std::make_unique<FakeEngine>();
    engine = owned.get();
    pipeline.ReplaceEngine(std::move(owned));
  }

  // One driver image with `minutiae` and the press tag.
  void Press(int minutiae, int tag = 0, int state = kSensorStateImage, bool flip = false) {
    Bytes image(16 * 4, 0);
    image[0] = std::uint8_t(minutiae);
    image[1] = std::uint8_t(tag);
    pipeline.HandleImage(image, 16, 4, state, flip);
  }
  std::vector<std::string> TakeEvents() { return std::exchange(outlet.events, {}); }

  ServerParameters parameters;
  Recorder outlet;
  CapturePipeline pipeline{parameters, outlet};
  FakeEngine* engine = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(CapturePipelineTest, FeatureCaptureRejectsThenFiresOnceAndStaysStopped) {
  pipeline.Begin(CaptureMode::kFeature);
  Press(6);  // one below the default minimum of 7
  EXPECT_EQ(TakeEvents(), (Events{"stop", "image 0", "state 0/2", "start"}));
  Press(20, 0, 3);  // a driver state
  EXPECT_EQ(TakeEvents(), (Events{"stop", "image 3", "state 0/3", "start"}));
  Press(255);  // the extraction fails
  EXPECT_EQ(TakeEvents(), (Events{"stop", "image 0", "start"}));
  Press(20);
  EXPECT_EQ(TakeEvents(), (Events{"stop", "image 0", "state 0/0", "feature 28"}));
  EXPECT_EQ(outlet.lastCounters.pressTimes, 4);
  EXPECT_EQ(outlet.lastCounters.featureNum, 20);
  EXPECT_EQ(pipeline.LastFeatureNum(), 20);
  Press(20);  // delivered late: the capture is over
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(CapturePipelineTest, ErrorAndIgnoredStatesTouchNothing) {
  Press(0, 0, kSensorStateError);  // reported even while no capture runs
  pipeline.Begin(CaptureMode::kTemplate);
  pipeline.HandleImage({}, -5001, 0, kSensorStateError, false);
  Press(20, 0, kSensorStateIgnored);
  EXPECT_EQ(TakeEvents(), (Events{"error 16", "error -5001"}));
  Press(20, 1);
  EXPECT_EQ(TakeEvents(), (Events{"image 0", "state 0/0"}));
}

TEST_F(CapturePipelineTest, TemplateMergesKeepTheLongestOfTheTriplesWithTheNewestPress) {
  struct Case {
    const char* what;
    std::map<int, int> lengths;  // 100a + 10b + c of tags -> template length
    int presses;
    std::int32_t combo;
  } cases[] = {
      {"presses 1 to 3 agree", {{123, 300}}, 3, 123},
      {"equal lengths: the earliest triple", {{134, 300}, {234, 300}}, 4, 134},
      {"the longest triple", {{125, 280}, {245, 310}, {345, 290}}, 5, 245},
      {"found at press 6", {{356, 200}}, 6, 356},
  };
  for (const Case& c : cases) {
    engine->merge = [&](int a, int b, int k) -> std::optional<int> {
      const auto it = c.lengths.find(100 * a + 10 * b + k);
      if (it == c.lengths.end()) return std::nullopt;
      return it->second;
    };
    pipeline.Begin(CaptureMode::kTemplate);
    TakeEvents();
    for (int press = 1; press <= c.presses; ++press) Press(20, press);
    const Events events = TakeEvents();
    EXPECT_EQ(events.back(), "template " + std::to_string(c.combo)) << c.what;
    EXPECT_EQ(events[events.size() - 2], "stop") << c.what;
    EXPECT_EQ(outlet.lastRecord.size(), std::size_t(c.lengths.at(c.combo))) << c.what;
    EXPECT_EQ(outlet.lastCounters.pressTimes, c.presses) << c.what;
  }
}

TEST_F(CapturePipelineTest, SixPressesWithoutTemplateStartTheCountAgain) {
  engine->merge = [](int a, int b, int c) -> std::optional<int> {
    if (a >= 7 && b >= 7 && c >= 7) return 250;
    return std::nullopt;
  };
  pipeline.Begin(CaptureMode::kTemplate);
  for (int press = 1; press <= 6; ++press) Press(20, press);
  Press(3, 0);  // too few minutiae: not counted
  Press(20, 7);
  Press(20, 8);
  Press(20, 9);
  const Events events = TakeEvents();
  EXPECT_EQ(events[events.size() - 10], "state 0/2");
  EXPECT_EQ(events[events.size() - 7], "state 0/0");  // press 7 goes to slot 0
  EXPECT_EQ(events.back(), "template 123");
  EXPECT_EQ(outlet.lastCounters.pressTimes, 10);
}

TEST_F(CapturePipelineTest, StopEndsTheCaptureEvenFromInsideAnEvent) {
  engine->merge = [](int, int, int) { return 300; };
  pipeline.Begin(CaptureMode::kTemplate);
  Press(20, 1);
  Press(20, 2);
  outlet.onState = [&] { pipeline.End(); };
  Press(20, 3);  // the stop comes while the third press is under way
  EXPECT_EQ(TakeEvents(),
            (Events{"image 0", "state 0/0", "image 0", "state 1/0", "image 0", "state 2/0"}));
  outlet.onState = nullptr;
  pipeline.Begin(CaptureMode::kFeature);
  outlet.onState = [&] { pipeline.End(); };
  Press(3);  // a rejected image would restart the driver
  EXPECT_EQ(TakeEvents(), (Events{"stop", "image 0", "state 0/2"}));
  Press(20);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(CapturePipelineTest, AStartCountsNoPressOfAnEarlierCapture) {
  engine->merge = [](int a, int, int) -> std::optional<int> {
    if (a == 10) return 300;
    return std::nullopt;
  };
  pipeline.Begin(CaptureMode::kTemplate);
  Press(20, 1);
  Press(20, 2);
  pipeline.Begin(CaptureMode::kTemplate);
  Press(20, 10);
  Press(20, 11);
  Press(20, 12);
  EXPECT_EQ(TakeEvents().back(), "template 123");
  EXPECT_EQ(outlet.lastCounters.pressTimes, 3);
  pipeline.Begin(CaptureMode::kTemplate);
  pipeline.KeepEarlierCounts();  // the driver was capturing already
  Press(20, 1);
  EXPECT_EQ(TakeEvents()[1], "state 3/0");
}

// A feature capture started while two presses of a template capture are in goes on at step 2:
// the feature is the new press's record, never the template's first press.
TEST_F(CapturePipelineTest, AFeatureOverARunningTemplateCaptureIsItsOwnPress) {
  pipeline.Begin(CaptureMode::kTemplate);
  Press(20, 1);
  Press(20, 2);
  pipeline.Begin(CaptureMode::kFeature);
  pipeline.KeepEarlierCounts();
  Press(20, 9);
  EXPECT_EQ(TakeEvents().back(), "feature 28");
  ASSERT_EQ(outlet.lastRecord.size(), 28u);
  EXPECT_EQ(outlet.lastRecord[7], 9);
}

TEST_F(CapturePipelineTest, AidPrefixFollowsTheLatestAid) {
  struct Case {
    const char* aid;
    int omitPrefix;
    std::size_t length;
  } cases[] = {
      {"FA123456789", 0, 36},  // the prefix goes in front
      {"FA12345", 0, 36},      // too short: the prefix stays
      {"FA123456789", 1, 28},  // left off
      {"FA123456789", 2, 28},  // any switch but 0 leaves it off too
      {"XB000000", 0, 28},     // a later AID replaces the flag
  };
  for (const Case& c : cases) {
    pipeline.TakeAid(c.aid);
    parameters.Set(kGroupDevice, kParamNoAidPrefix, c.omitPrefix);
    pipeline.Begin(CaptureMode::kFeature);
    Press(20);
    EXPECT_EQ(outlet.lastRecord.size(), c.length) << c.aid;
    const std::string head(outlet.lastRecord.begin(), outlet.lastRecord.begin() + 8);
    EXPECT_EQ(head == "FA123456", c.length == 36) << c.aid;
  }
}

TEST_F(CapturePipelineTest, FlipsWhenExactlyOneSwitchIsSet) {
  pipeline.Begin(CaptureMode::kTemplate);
  for (const auto& [sensorFlip, extraFlip] :
       {std::pair{false, 0}, {true, 0}, {false, 1}, {true, 1}}) {
    parameters.Set(kGroupCapture, kParamExtraFlip, extraFlip);
    Press(1, 9, kSensorStateImage, sensorFlip);
    const bool flipped = sensorFlip != (extraFlip != 0);
    EXPECT_EQ(outlet.lastPixels[flipped ? 3 * 16 : 0], 1) << sensorFlip << extraFlip;
  }
  Bytes rows(288 * 2);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i / 2);
  FlipRows(rows, 2, 288);
  EXPECT_EQ(rows[143 * 2], 144);
  EXPECT_EQ(rows[144 * 2], 143);
  EXPECT_EQ(rows[0], 287 % 256);
}

TEST_F(CapturePipelineTest, AlgorithmPairsReachTheEngineOnceAfterEachStore) {
  std::vector<std::pair<int, int>> passed;
  engine->parameters = &passed;
  parameters.Set(kGroupAlgorithm, 300, 50);
  parameters.Set(kGroupAlgorithm, 300, 60);
  pipeline.Begin(CaptureMode::kTemplate);
  Press(20, 1);
  Press(20, 2);
  EXPECT_EQ(passed, (std::vector<std::pair<int, int>>{{300, 50}, {300, 60}}));
  parameters.Set(kGroupAlgorithm, 999, 1);
  auto replacement = std::make_unique<FakeEngine>();
  replacement->parameters = &passed;
  EXPECT_EQ(pipeline.ReplaceEngine(std::move(replacement)), -10);  // the last pair's answer
  EXPECT_EQ(passed.size(), 5u);
  EXPECT_EQ(pipeline.ReplaceEngine(std::make_unique<FakeEngine>()), 0);
}

TEST_F(CapturePipelineTest, EnginesThatAreNotBuiltInYieldNothing) {
  parameters.Set(kGroupEngine, kParamArithFlag, 2);
  pipeline.Begin(CaptureMode::kFeature);
  Press(20);
  EXPECT_EQ(TakeEvents(), (Events{"stop", "image 0"}));
}

// Images keep arriving on another thread while captures start and stop: once End has returned,
// no result and no restart may follow until the next Begin.
TEST(CapturePipelineConcurrencyTest, NothingFollowsAStopThatHasReturned) {
  struct Watch : CaptureOutlet {
    std::atomic<bool> stopped{true};
    std::atomic<int> late{0};
    std::atomic<int> results{0};
    std::mutex mutex;
    std::condition_variable resulted;
    void Late() {
      if (stopped) ++late;
    }
    void Result() {
      Late();
      {
        const std::lock_guard lock(mutex);
        ++results;
      }
      resulted.notify_all();
    }
    // Waits until a result follows the `before`th one; false when none came by the deadline.
    bool AwaitResultAfter(int before) {
      std::unique_lock lock(mutex);
      return resulted.wait_for(lock, std::chrono::seconds(10), [&] { return results > before; });
    }
    void StartImages() override { Late(); }
    void StopImages() override {}
    void ImageError(int) override {}
    void ImageArrived(std::span<const std::uint8_t>, int, int, int) override { Late(); }
    void ImageState(const CapturedImage&, int, int) override { Late(); }
    void Feature(std::span<const std::uint8_t>, const ResultCounters&) override { Result(); }
    void Template(std::span<const std::uint8_t>, std::int32_t, const ResultCounters&) override {
      Result();
    }
  } watch;
  ServerParameters parameters;
  CapturePipeline pipeline(parameters, watch);
  auto engine = std::make_unique<FakeEngine>();
  engine->merge = [](int, int, int) { return 200; };
  pipeline.ReplaceEngine(std::move(engine));
  std::atomic<bool> done{false};
  std::thread driver([&] {
    Bytes image(16 * 4, 0);
    for (int i = 0; !done; ++i) {
      image[0] = std::uint8_t(i % 3 == 0 ? 3 : 20);  // some presses are rejected
      image[1] = std::uint8_t(i);
      pipeline.HandleImage(image, 16, 4, kSensorStateImage, false);
    }
  });
  // Template captures are stopped wherever the driver happens to be; every tenth feature capture
  // is let run to its result first, so that the stops also meet a capture that has restarted.
  int unfinished = 0;
  for (int round = 0; round < 2000; ++round) {
    const bool toResult = round % 20 == 0;
    const int before = watch.results;
    watch.stopped = false;
    pipeline.Begin(round % 2 ? CaptureMode::kTemplate : CaptureMode::kFeature);
    if (toResult) {
      if (!watch.AwaitResultAfter(before)) ++unfinished;
    } else {
      std::this_thread::yield();
    }
    pipeline.End();
    watch.stopped = true;
  }
  done = true;
  driver.join();
  EXPECT_EQ(watch.late, 0);
  EXPECT_EQ(unfinished, 0) << "feature captures that gave no result";
}

}  // namespace
}  // namespace fp::api
