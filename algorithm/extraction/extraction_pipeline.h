#pragma once
// The extraction pipeline on the 500-dpi working image, and the extraction as the entry point
// runs it: resampling, pipeline, record, processed image back to the caller.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "algorithm/extraction/image.h"
#include "algorithm/record/context.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

// Called after each named stage with the image it produced, and with "mean_clarity" and a 1 x 1
// image holding that value; for tests and diagnostics.
using StageObserver = std::function<void(std::string_view stage, const Image& image)>;

// Results of ExtractFeature. With rawResult set, the mean clarity (0..255) replaces
// kExtractAccepted and kExtractUnclear.
inline constexpr int kExtractAccepted = 0;
inline constexpr int kExtractNullContext = -3;
inline constexpr int kExtractBadResolution = -101;   // sensor resolution outside 50..5000
inline constexpr int kExtractBadSize = -102;         // a side at 500 dpi outside 16..2048
inline constexpr int kExtractUnclear = -103;         // record and image written all the same
inline constexpr int kExtractRecordTooLarge = -104;  // the record does not fit its holder
inline constexpr int kExtractOutOfMemory = -105;

inline constexpr int kMinResolution = 50;
inline constexpr int kMaxResolution = 5000;
inline constexpr int kWorkingResolution = 500;
inline constexpr int kMinWorkingSide = 16;
inline constexpr int kMaxWorkingSide = 2048;

// Turns the working image grey into the marked skeleton and fills the feature. Returns 1 when
// the mean clarity is below clarityLimit, else 0; with rawResult set, the mean clarity.
int RunExtractionPipeline(Image& grey, DecodedFeature& feature, const FPAlgContext& context,
                          const StageObserver& observer = {});

// Extracts from a width x height sensor image at the process-wide resolution: writes the
// record into `record` and its length into recordLength, and the processed image over `image`.
// A refused resolution or size (also an image span shorter than width x height) writes nothing.
// A record too large for `record` leaves recordLength alone and writes nothing past `record`;
// the processed image is written all the same. No exception leaves it.
int ExtractFeature(int width, int height, std::span<std::uint8_t> image,
                   std::span<std::uint8_t> record, int& recordLength, const FPAlgContext* context,
                   const StageObserver& observer = {});

}  // namespace fp
