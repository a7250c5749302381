// Three arbitrary records under arbitrary matcher settings: a merge reads only their bytes,
// writes only into its holder, and a template it writes reads back.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "algorithm/enrolment/build_template.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"
#include "algorithm/record/status_codes.h"
#include "tests/fuzz/algorithm/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fp::fuzzing::FuzzInput input({data, size});
  FPAlgContext context = fp::DefaultContext();
  fp::fuzzing::ApplyMatcherSettings(input, context);
  const auto first = input.TakeRecord();
  const auto second = input.TakeRecord();
  const auto third = input.TakeRest();
  const std::array<std::span<const std::uint8_t>, 3> records = {first, second, third};
  std::vector<std::uint8_t> out(fp::kRecordHolderSize);
  // Starts at -1 so that a merge which reports a base without storing a length fails the length
  // check below.
  int length = -1;
  const int base = fp::BuildTemplate(records, out, &length, &context);
  // Freed ahead of the early return, so a refused merge leaves no work area behind for the next
  // input.
  fp::FreeMatchWorkArea(context.matchWork);
  if (base < 0) return 0;
  // A base of 0 or more must be 0, 1 or 2, as three records went in.
  if (base > 2 || length <= 0 || length > static_cast<int>(out.size())) std::abort();
  out.resize(static_cast<std::size_t>(length));
  const auto feature = std::make_unique<fp::DecodedFeature>();
  // The holder was cut to the reported length, so the decoder must account for exactly the
  // template's bytes, with none missing or left over.
  if (fp::DecodeFeatureRecord(out, *feature) != length) std::abort();
  return 0;
}
