// The road of one sensor image: flip, report, extract, accept or reject, and after enough
// presses a feature or a merged template. Runs on the driver's capture thread; the start and
// stop calls come from the object's own thread.
#pragma once

#include "api_server/capture_engine.h"
#include "api_server/server_parameters.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fp::api {

// Driver image states.
inline constexpr int kSensorStateImage = 0;
inline constexpr int kSensorStateError = 100;
inline constexpr int kSensorStateIgnored = 10000;

// State event values.
inline constexpr int kStepImage = -1;
inline constexpr int kStateOk = 0;
inline constexpr int kStateFewMinutiae = 2;

// Bytes that ride after the pixels of every image fired: those the driver sent after them (the
// serial of a device that sends one with each image), else zeros.
inline constexpr std::size_t kImageTrailerBytes = 38;

inline constexpr int kTemplatePresses = 6;
inline constexpr int kMaxImageSide = 4096;

enum class CaptureMode { kFeature = 0, kTemplate = 1 };

struct CapturedImage {
  std::span<const std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  const std::string& base64;
  const std::string& hex;
};

struct ResultCounters {
  short pressTimes = 0;
  short featureNum = 0;
  short quality = 0;
};

// The capture thread's way out: the events of the server and the driver's start and stop.
class CaptureOutlet {
 public:
  virtual ~CaptureOutlet() = default;
  virtual void StartImages() = 0;
  virtual void StopImages() = 0;
  virtual void ImageError(int errorCode) = 0;
  // The first state event of every image, with the driver's state.
  virtual void ImageArrived(std::span<const std::uint8_t> pixels, int width, int height,
                            int driverState) = 0;
  // The three state events (bytes, base64, hex).
  virtual void ImageState(const CapturedImage& image, int step, int state) = 0;
  virtual void Feature(std::span<const std::uint8_t> record, const ResultCounters& counters) = 0;
  virtual void Template(std::span<const std::uint8_t> record, std::int32_t combo,
                        const ResultCounters& counters) = 0;
  // A debug text naming the step an image has reached.
  virtual void Trace(const std::string& text) { static_cast<void>(text); }
};

// Which presses a template was merged from: 123, or 100a + 10b + c of the kept triple.
std::int32_t TemplateCombo(int a, int b, int c);

// Vertical flip in place: row i and row (height - 1 - i) change places.
void FlipRows(std::span<std::uint8_t> pixels, int width, int height);

class CapturePipeline {
 public:
  CapturePipeline(ServerParameters& parameters, CaptureOutlet& outlet)
      : parameters_(parameters), outlet_(outlet) {}

  // Marks a capture of `mode` as wanted, from press 1; made before the driver starts, so that
  // its first image counts.
  void Begin(CaptureMode mode);
  // The driver answered that it was capturing already: the capture goes on with the counts it
  // had before Begin, unless an image has been counted since.
  void KeepEarlierCounts();
  // No capture is wanted any more; returns once no image is being handled. An image that
  // arrives afterwards, or was under way, fires no result and restarts nothing.
  void End();
  // As End, without waiting for an image under way: for a thread that the image's handler may
  // be waiting for.
  void Stop() { wanted_ = false; }
  CaptureMode Mode() const { return mode_.load(); }

  // One image event of the driver; `pixels` is valid during the call only, and holds the
  // driver's trailer after the width x height pixels when it sends one.
  void HandleImage(std::span<const std::uint8_t> pixels, int width, int height, int state,
                   bool sensorFlip);

  // Takes the device's AID: its first 8 characters become the prefix of every record when it
  // begins with "FA". An AID shorter than 8 characters changes nothing.
  void TakeAid(std::string_view aid);

  // Replaces the engine context, passing it the pending algorithm pairs; the answer of the
  // last pair passed, or 0.
  int ReplaceEngine(std::unique_ptr<CaptureEngine> engine);
  // Runs `work` with the engine under the lock; a null engine when none exists.
  template <typename Work>
  auto WithEngine(Work&& work) {
    const std::lock_guard lock(mutex_);
    return work(engine_.get());
  }

  int LastFeatureNum() const;

 private:
  using Record = std::array<std::uint8_t, 4000>;

  void HandleAccepted(const Record& slot, const CaptureSettings& settings);
  void FireWithPrefix(std::span<const std::uint8_t> record, bool isTemplate, std::int32_t combo,
                      const CaptureSettings& settings);
  bool MergePresses(std::int32_t& combo);
  void RestartIfWanted();
  void PassPendingPairs();

  ServerParameters& parameters_;
  CaptureOutlet& outlet_;
  // Held for the whole of an image, and for every use of the engine. Recursive, since a
  // client may stop the capture from inside an event.
  mutable std::recursive_mutex mutex_;
  std::atomic<bool> wanted_{false};
  std::atomic<CaptureMode> mode_{CaptureMode::kFeature};
  std::unique_ptr<CaptureEngine> engine_;

  int step_ = 0;
  int pressTimes_ = 0;
  int earlierStep_ = 0;  // the counts before the latest Begin
  int earlierPressTimes_ = 0;
  int featureNum_ = 0;
  int lastFeatureNum_ = 0;
  int recordSize_ = 0;
  int quality_ = 0;
  std::array<Record, kTemplatePresses> slots_{};
  Record template_{};
  Record scratch_{};
  std::array<std::uint8_t, 8> aidPrefix_{};
  bool aidIsFA_ = false;
};

}  // namespace fp::api
