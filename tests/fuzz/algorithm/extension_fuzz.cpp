// Arbitrary bytes as a record to extend in a holder of the usual size: the extension never
// writes past the holder, and what it leaves reads as a record of the length it reports.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "algorithm/record/decoded_feature.h"
#include "algorithm/record/extended_record.h"
#include "algorithm/record/record_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input's first two bytes pick the holder's size, so that small holders are tried too.
  if (size < 2) return 0;
  const std::size_t holderSize =
      std::min<std::size_t>(fp::kRecordHolderSize, (data[0] | data[1] << 8) % 4096);
  data += 2;
  size -= 2;
  const std::size_t length = std::min(size, holderSize);
  std::vector<std::uint8_t> holder(data, data + length);
  holder.resize(holderSize);
  const std::vector<std::uint8_t> before = holder;

  int minutiae = -1;
  int singulars = -1;
  const int extended = fp::ExtendFeatureRecord(holder, length, &minutiae, &singulars);
  if (extended < 0) {
    if (holder != before) std::abort();  // a record that does not read is left alone
    return 0;
  }
  if (static_cast<std::size_t>(extended) > holderSize) std::abort();
  if (minutiae < 0 || minutiae > fp::kExtendedMaxMinutiae || singulars < 0 ||
      singulars > fp::kExtendedMaxSingularPoints) {
    std::abort();
  }
  const std::span<const std::uint8_t> result(holder.data(), static_cast<std::size_t>(extended));
  const auto feature = std::make_unique<fp::DecodedFeature>();
  if (fp::DecodeFeatureRecord(result, *feature) < 0) std::abort();
  if (fp::MeasureFeatureRecord(result) != extended) std::abort();
  return 0;
}
