/*
 * Turns three encoded impressions into one encoded template and tells the caller which impression
 * served as its base. The public entry checks its arguments and obtains the matching work area; a
 * private step then decodes the records, has them consolidated, adds the details that come from
 * the base alone and encodes the result. The large structures sit in one heap block owned by that
 * step. The first failure ends the work, and the length is written only once encoding has
 * succeeded.
 */
#include "algorithm/enrolment/build_template.h"

#include <algorithm>
#include <memory>
#include <new>

#include "algorithm/enrolment/consolidation.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/record_codec.h"
#include "algorithm/record/status_codes.h"

namespace fp {
namespace {

// Room of one merge, on the heap: three impressions, six aligned copies and the template.
struct TemplateWork {
  std::array<DecodedFeature, kImpressions> impressions;
  ConsolidationWork consolidation;
  DecodedFeature templateFeature;
};

// The template takes the base's singular points, image quality and orientation map.
void TakeBaseDetails(const DecodedFeature& base, DecodedFeature& t) {
  t.imageQuality = base.imageQuality;
  t.singularCount = base.singularCount;
  std::copy_n(base.singularX, kMaxSingularPoints, t.singularX);
  std::copy_n(base.singularY, kMaxSingularPoints, t.singularY);
  std::copy_n(base.singularDirection, kMaxSingularPoints, t.singularDirection);
  std::copy_n(base.singularType, kMaxSingularPoints, t.singularType);
  t.mapColumns = base.mapColumns;
  t.mapRows = base.mapRows;
  // The length is sizeof in bytes, which equals the number of cells only while a map cell is one
  // byte.
  std::copy(&base.map[0][0], &base.map[0][0] + sizeof(base.map), &t.map[0][0]);
}

int Merge(std::span<const std::span<const std::uint8_t>> records, std::span<std::uint8_t> out,
          int* outLength, const FPAlgContext& context, MatchWorkArea& matchWork) {
  auto work = std::make_unique<TemplateWork>();
  std::array<const DecodedFeature*, kImpressions> impressions{};
  for (int i = 0; i < kImpressions; ++i) {
    if (DecodeFeatureRecord(records[i], work->impressions[i]) < 0) return kStatusMalformedRecord;
    impressions[i] = &work->impressions[i];
  }
  const int base =
      ConsolidateImpressions(impressions, work->templateFeature, context.enrolThreshold, context,
                             matchWork, work->consolidation);
  // Must come before the answer is used as an index, since kNoBase is -1.
  if (base == kNoBase) return kNoBase;
  // The merged minutiae already lie in the base's frame, so its map and singular points fit them
  // unchanged.
  TakeBaseDetails(*impressions[base], work->templateFeature);
  const int length = EncodeFeatureRecord(out, work->templateFeature, context);
  if (length < 0) return length;
  *outLength = length;
  return base;
}

}  // namespace

int BuildTemplate(std::span<const std::span<const std::uint8_t>> records,
                  std::span<std::uint8_t> out, int* outLength, FPAlgContext* context) {
  if (context == nullptr) return kStatusNullContext;
  // Merge reads records 0 to 2 with no size check of its own and relies on this one.
  if (records.size() != kImpressions) return kStatusBadArgument;
  for (const std::span<const std::uint8_t>& record : records) {
    if (record.data() == nullptr) return kStatusNullArgument;
  }
  if (out.data() == nullptr || outLength == nullptr) return kStatusNullArgument;
  MatchWorkArea* matchWork = EnsureMatchWorkArea(*context);
  if (matchWork == nullptr) return kStatusWorkAreaUnavailable;
  try {
    return Merge(records, out, outLength, *context, *matchWork);
  } catch (const std::bad_alloc&) {
    // Covers the work block and also the correspondence lists, which grow during consolidation.
    return kStatusWorkAreaUnavailable;
  }
}

}  // namespace fp
