// Arbitrary bytes as a record: reading stays within the given bytes, a record that reads is
// measured to the same length, and writing what was read and reading it again is stable.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "algorithm/record/context.h"
#include "algorithm/record/decoded_feature.h"
#include "algorithm/record/record_codec.h"

namespace {

std::vector<std::uint8_t> Reencode(const fp::DecodedFeature& feature, const FPAlgContext& context) {
  std::vector<std::uint8_t> out(fp::kLargestRecordSize);
  const int length = fp::EncodeFeatureRecord(out, feature, context);
  if (length < 0) std::abort();  // whatever reads fits the format's largest record
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FPAlgContext context = fp::DefaultContext();
  // Exactly the input's bytes, so that the sanitizer sees any read past them.
  const std::vector<std::uint8_t> record(data, data + size);
  const auto feature = std::make_unique<fp::DecodedFeature>();
  const int read = fp::DecodeFeatureRecord(record, *feature);
  const int measured = fp::MeasureFeatureRecord(record);
  if (read < 0) {
    if (measured >= 0) std::abort();
    return 0;
  }
  // The measure also covers the extended blocks, which the plain reader skips.
  if (read > static_cast<int>(size) || (measured >= 0 && measured < read)) std::abort();
  if (feature->minutiaCount > fp::kMaxMinutiae || feature->singularCount > fp::kMaxSingularPoints ||
      feature->mapColumns > fp::kMaxMapSide || feature->mapRows > fp::kMaxMapSide) {
    std::abort();
  }
  for (int i = 0; i < feature->minutiaCount; ++i) {
    if (feature->minutiaDirection[i] < 0 || feature->minutiaDirection[i] >= 240) std::abort();
  }

  const std::vector<std::uint8_t> once = Reencode(*feature, context);
  const auto again = std::make_unique<fp::DecodedFeature>();
  if (fp::DecodeFeatureRecord(once, *again) != static_cast<int>(once.size())) std::abort();
  if (Reencode(*again, context) != once) std::abort();
  return 0;
}
