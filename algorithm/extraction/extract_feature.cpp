#include <cstddef>
#include <memory>
#include <new>

#include "algorithm/extraction/extraction_pipeline.h"
#include "algorithm/extraction/resample.h"
#include "algorithm/record/record_codec.h"

namespace fp {

int ExtractFeature(int width, int height, std::span<std::uint8_t> image,
                   std::span<std::uint8_t> record, int& recordLength, const FPAlgContext* context,
                   const StageObserver& observer) {
  if (context == nullptr) {
    return kExtractNullContext;
  }
  const int dpi = SensorResolution();
  if (dpi < kMinResolution || dpi > kMaxResolution) {
    return kExtractBadResolution;
  }
  // 64 bits: a caller's width can be anything up to INT_MAX.
  const auto scale = [dpi](int side) {
    return static_cast<std::int64_t>(side) * kWorkingResolution / dpi;
  };
  const std::int64_t scaledWidth = scale(width);
  const std::int64_t scaledHeight = scale(height);
  if (scaledWidth < kMinWorkingSide || scaledWidth > kMaxWorkingSide ||
      scaledHeight < kMinWorkingSide || scaledHeight > kMaxWorkingSide) {
    return kExtractBadSize;
  }
  if (image.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return kExtractBadSize;
  }
  try {
    Image grey = ResampleToRows(width, height, image, static_cast<int>(scaledWidth),
                                static_cast<int>(scaledHeight));
    if (observer) {
      observer("resampled", grey);
    }
    const auto feature = std::make_unique<DecodedFeature>();
    const int pipelineResult = RunExtractionPipeline(grey, *feature, *context, observer);
    const int length = EncodeFeatureRecord(record, *feature, *context);
    ResampleFromRows(grey, width, height, image);
    if (length < 0) {
      return kExtractRecordTooLarge;
    }
    recordLength = length;
    if (context->rawResult != 0) {
      return pipelineResult;
    }
    return pipelineResult != 0 ? kExtractAccepted : kExtractUnclear;
  } catch (const std::bad_alloc&) {
    return kExtractOutOfMemory;
  }
}

}  // namespace fp
