// The C entry points: argument checks, the 4000-byte holder as the bound of every record read
// or written, and one wrapper each that keeps exceptions inside.

#include "algorithm/fp_algorithm.h"

#include <cstddef>
#include <memory>
#include <new>
#include <span>

#include "algorithm/enrolment/build_template.h"
#include "algorithm/extraction/extraction_pipeline.h"
#include "algorithm/matching/match_features.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"

namespace {

// Runs body and answers its result, or `failure` should anything be thrown.
template <typename Body>
int Guarded(int failure, Body body) noexcept {
  try {
    // Since this wrapper is noexcept, an exception that got past the catch would end the process
    // instead of reaching the C caller.
    return body();
  } catch (...) {
    return failure;
  }
}

// The view spans the whole holder, whatever length the record inside has, so the caller's buffer
// must really be that large.
std::span<const std::uint8_t> HeldRecord(const unsigned char* record) {
  return {record, fp::kRecordHolderSize};
}

}  // namespace

extern "C" {

FPAlgContext* FPAlgCreate(int dpi, int /*reserved*/) {
  // A dpi of 0 or below leaves the process-wide resolution as it was.
  if (dpi > 0) fp::SetSensorResolution(dpi);
  auto context = std::unique_ptr<FPAlgContext>(new (std::nothrow) FPAlgContext());
  if (!context) return nullptr;
  fp::InitializeContext(*context);
  // Ownership passes to the caller here, to be handed back through FPAlgFree.
  return context.release();
}

int FPAlgSetParameter(int code, int value, FPAlgContext* context) {
  return fp::SetParameter(context, code, value);
}

int FPAlgExtract(int width, int height, unsigned char* image, unsigned char* record,
                 int* recordLength, int* quality, FPAlgContext* context) {
  // Cleared ahead of the argument checks, so the caller finds 0 here on failure too.
  if (quality != nullptr) *quality = 0;
  if (context == nullptr || image == nullptr || record == nullptr || recordLength == nullptr ||
      width <= 0 || height <= 0) {
    return FPALG_EXTRACT_FAILED;
  }
  return Guarded(FPALG_EXTRACT_FAILED, [&]() -> int {
    // Each side is widened before multiplying: 50000 x 50000 is 2,500,000,000 pixels, more than a
    // 32-bit int can hold.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const int result =
        fp::ExtractFeature(width, height, std::span(image, pixels),
                           std::span(record, fp::kRecordHolderSize), *recordLength, context);
    return result >= 0 ? FPALG_EXTRACTED : FPALG_EXTRACT_FAILED;
  });
}

int FPAlgGetMinutiaCount(const unsigned char* record) {
  if (record == nullptr) return 0;
  return fp::RecordMinutiaCount(HeldRecord(record));
}

int FPAlgMatch(const unsigned char* recordA, const unsigned char* recordB, FPAlgContext* context) {
  if (context == nullptr || recordA == nullptr || recordB == nullptr) return FPALG_MATCH_FAILED;
  return Guarded(FPALG_MATCH_FAILED, [&]() -> int {
    fp::MatchResult result;
    // The short size makes the matcher fill in the score and alignment only; MatchFeatures refuses
    // a size other than its two known ones, so this must be set before the call.
    result.size = fp::kMatchResultShortSize;
    const int outcome =
        fp::MatchFeatures(context, HeldRecord(recordA), HeldRecord(recordB), &result);
    // A rejection is still a completed comparison. With a threshold of 45, a similarity of 30
    // comes back as kMatchRejected, yet the caller receives 30 and can apply its own limit. Any
    // other outcome is a status code and becomes the one failure value.
    if (outcome != fp::kMatchAccepted && outcome != fp::kMatchRejected) {
      return FPALG_MATCH_FAILED;
    }
    return result.score;
  });
}

int FPAlgMergeTemplate(int count, const unsigned char* records[], unsigned char* out,
                       int* outLength, int* quality, FPAlgContext* context) {
  if (quality != nullptr) *quality = 0;
  if (count != 3 || records == nullptr || out == nullptr || outLength == nullptr ||
      context == nullptr) {
    return FPALG_MERGE_FAILED;
  }
  // Three slots suffice because any other count has already been turned away. Each pointer is
  // tested before it becomes a view, and nothing is merged unless all three are present.
  std::span<const std::uint8_t> held[3];
  for (int i = 0; i < count; ++i) {
    if (records[i] == nullptr) return FPALG_MERGE_FAILED;
    held[i] = HeldRecord(records[i]);
  }
  return Guarded(FPALG_MERGE_FAILED, [&]() -> int {
    const int base =
        fp::BuildTemplate(held, std::span(out, fp::kRecordHolderSize), outLength, context);
    return base >= 0 ? FPALG_EXTRACTED : FPALG_MERGE_FAILED;
  });
}

int FPAlgFree(FPAlgContext* context) {
  if (context == nullptr) return FPALG_NULL_POINTER;
  // The owner destroys the context on return, after the work area is gone. The context holds that
  // area by plain pointer, so it is released explicitly; a context that never compared anything
  // has null there, which delete accepts.
  const std::unique_ptr<FPAlgContext> owned(context);
  fp::FreeMatchWorkArea(owned->matchWork);
  owned->matchWork = nullptr;
  return FPALG_OK;
}

}  // extern "C"
