#include "api_server/capture_pipeline.h"

#include "api_server/record_forms.h"
#include "common/base64.h"
#include "common/hex.h"

#include <algorithm>
#include <utility>

namespace fp::api {

std::int32_t TemplateCombo(int a, int b, int c) { return 100 * a + 10 * b + c; }

void FlipRows(std::span<std::uint8_t> pixels, int width, int height) {
  const auto rowLength = std::size_t(width);
  for (int i = 0; i < height / 2; ++i) {
    auto upper = pixels.begin() + std::ptrdiff_t(std::size_t(i) * rowLength);
    auto lower = pixels.begin() + std::ptrdiff_t(std::size_t(height - 1 - i) * rowLength);
    std::swap_ranges(upper, upper + std::ptrdiff_t(rowLength), lower);
  }
}

void CapturePipeline::Begin(CaptureMode mode) {
  const std::lock_guard lock(mutex_);
  mode_ = mode;
  earlierStep_ = std::exchange(step_, 0);
  earlierPressTimes_ = std::exchange(pressTimes_, 0);
  wanted_ = true;
}

void CapturePipeline::KeepEarlierCounts() {
  const std::lock_guard lock(mutex_);
  if (pressTimes_ != 0) return;
  step_ = earlierStep_;
  pressTimes_ = earlierPressTimes_;
}

void CapturePipeline::End() {
  Stop();
  // An image under way finishes before the caller goes on to stop the driver.
  const std::lock_guard lock(mutex_);
}

void CapturePipeline::TakeAid(std::string_view aid) {
  if (aid.size() < aidPrefix_.size()) return;
  const std::lock_guard lock(mutex_);
  std::copy_n(aid.begin(), aidPrefix_.size(), aidPrefix_.begin());
  aidIsFA_ = aid.substr(0, 2) == "FA";
}

int CapturePipeline::ReplaceEngine(std::unique_ptr<CaptureEngine> engine) {
  const std::lock_guard lock(mutex_);
  engine_ = std::move(engine);
  int answer = 0;
  AlgorithmPairs pairs;
  if (engine_ && parameters_.TakePendingAlgorithmPairs(pairs)) {
    for (const auto& [code, value] : pairs) answer = engine_->SetParameter(code, value);
  }
  return answer;
}

int CapturePipeline::LastFeatureNum() const {
  const std::lock_guard lock(mutex_);
  return lastFeatureNum_;
}

void CapturePipeline::PassPendingPairs() {
  AlgorithmPairs pairs;
  if (!parameters_.TakePendingAlgorithmPairs(pairs)) return;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    engine_->SetParameter(pairs[i].first, pairs[i].second);
    outlet_.Trace("m_ZarvoParaV " + std::to_string(i) + ":" + std::to_string(pairs[i].second));
  }
}

void CapturePipeline::RestartIfWanted() {
  if (wanted_) outlet_.StartImages();
}

void CapturePipeline::HandleImage(std::span<const std::uint8_t> pixels, int width, int height,
                                  int state, bool sensorFlip) {
  if (state == kSensorStateError) {
    // The driver passes its error code in the width; the capture has ended.
    outlet_.ImageError(width);
    return;
  }
  if (state == kSensorStateIgnored) return;
  const std::lock_guard lock(mutex_);
  if (!wanted_) return;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      pixels.size() < std::size_t(width) * std::size_t(height))
    return;
  const CaptureSettings settings = parameters_.Settings();
  const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> block(pixelCount + kImageTrailerBytes, 0);
  const std::size_t carried = std::min(pixels.size(), block.size());
  std::copy_n(pixels.begin(), carried, block.begin());
  const std::span<std::uint8_t> image = std::span(block).first(pixelCount);
  if (sensorFlip != (settings.extraFlip != 0)) FlipRows(image, width, height);
  const bool featureMode = mode_ == CaptureMode::kFeature;
  if (featureMode) outlet_.StopImages();
  outlet_.ImageArrived(image, width, height, state);
  const std::string base64 = Base64Encode(image);
  const std::string hex = HexEncode(image);
  const CapturedImage captured{image, width, height, base64, hex};
  ++pressTimes_;
  if (state != kSensorStateImage) {
    outlet_.ImageState(captured, step_, state);
    outlet_.Trace("ImgCallBack end1");
    RestartIfWanted();
    return;
  }
  outlet_.Trace("ArithFlag Begin");
  if (!settings.BuiltInEngine()) {
    if (settings.arithFlag == 1) outlet_.Trace("Use QN17");
    if (settings.arithFlag == 2) outlet_.Trace("Use Zarvo and QN17");
    return;
  }
  outlet_.Trace("Use Zarvo");
  if (step_ >= kTemplatePresses) step_ = 0;  // only an image that came after a press-6 template
  Record& slot = slots_[std::size_t(step_)];
  slot.fill(0);
  if (engine_) PassPendingPairs();
  std::vector<std::uint8_t> work(image.begin(), image.end());  // the extraction overwrites it
  if (!engine_ || !engine_->Extract(width, height, work, slot, recordSize_, quality_)) {
    if (featureMode) RestartIfWanted();
    return;
  }
  if (settings.ExtendRecords()) recordSize_ = engine_->Extend(slot, recordSize_);
  featureNum_ = engine_->MinutiaCount(slot);
  if (featureNum_ < settings.minFeatureNum) {
    outlet_.ImageState(captured, step_, kStateFewMinutiae);
    RestartIfWanted();
    outlet_.Trace("ImgCallBack end2");
    return;
  }
  lastFeatureNum_ = featureNum_;
  outlet_.ImageState(captured, step_, kStateOk);
  HandleAccepted(slot, settings);
}

void CapturePipeline::HandleAccepted(const Record& slot, const CaptureSettings& settings) {
  if (!wanted_) return;  // stopped from inside the state events
  if (mode_ == CaptureMode::kFeature) {
    // The slot of this press: a feature capture started over a running template capture
    // goes on at its step.
    FireWithPrefix(std::span(slot).first(std::size_t(recordSize_)), false, 0, settings);
    return;
  }
  ++step_;
  std::int32_t combo = 0;
  if (!MergePresses(combo)) return;
  outlet_.StopImages();
  featureNum_ = engine_->MinutiaCount(template_);
  FireWithPrefix(std::span(template_).first(std::size_t(recordSize_)), true, combo, settings);
}

bool CapturePipeline::MergePresses(std::int32_t& combo) {
  const auto slot = [this](int press) { return std::span<const std::uint8_t>(slots_[press - 1]); };
  if (step_ == 3) {
    template_.fill(0);
    if (!engine_->Merge({slot(1), slot(2), slot(3)}, template_, recordSize_, quality_))
      return false;
    combo = TemplateCombo(1, 2, 3);
    return true;
  }
  if (step_ < 4 || step_ > kTemplatePresses) return false;
  // Every triple that holds the newest press, in lexicographic order; the longest template
  // wins, the earliest triple on a tie.
  bool merged = false;
  recordSize_ = 0;
  const int newest = step_;
  for (int a = 1; a < newest; ++a) {
    for (int b = a + 1; b < newest; ++b) {
      scratch_.fill(0);
      int length = 0;
      int quality = 0;
      if (!engine_->Merge({slot(a), slot(b), slot(newest)}, scratch_, length, quality)) continue;
      merged = true;
      if (unsigned(length) > unsigned(recordSize_)) {
        template_ = scratch_;
        recordSize_ = length;
        combo = TemplateCombo(a, b, newest);
        quality_ = quality;
      }
    }
  }
  if (!merged && newest == kTemplatePresses) step_ = 0;
  return merged;
}

void CapturePipeline::FireWithPrefix(std::span<const std::uint8_t> record, bool isTemplate,
                                     std::int32_t combo, const CaptureSettings& settings) {
  if (!wanted_) return;
  std::vector<std::uint8_t> fired;
  if (aidIsFA_ && settings.PrefixRecords()) {
    if (record.size() > kRecordRoom - kAidPrefixSize) {
      // The end text of the stage: 3 for a feature, 4 to 7 for a template at press 3 to 6.
      outlet_.Trace("ImgCallBack end" + std::to_string(isTemplate ? step_ + 1 : 3));
      return;
    }
    fired.assign(aidPrefix_.begin(), aidPrefix_.end());
  }
  fired.insert(fired.end(), record.begin(), record.end());
  // The capture is over: a late image of it must not count for anything.
  wanted_ = false;
  const ResultCounters counters{short(pressTimes_), short(featureNum_), short(quality_)};
  if (isTemplate) {
    outlet_.Template(fired, combo, counters);
  } else {
    outlet_.Feature(fired, counters);
  }
}

}  // namespace fp::api
