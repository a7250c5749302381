// Two arbitrary records under arbitrary matcher settings: a comparison reads only their bytes,
// ends, and answers a similarity of 0 or more or a refusal.

#include <cstdint>
#include <cstdlib>

#include "algorithm/matching/match_features.h"
#include "algorithm/matching/match_work_area.h"
#include "algorithm/record/context.h"
#include "algorithm/record/status_codes.h"
#include "tests/fuzz/algorithm/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fp::fuzzing::FuzzInput input({data, size});
  FPAlgContext context = fp::DefaultContext();
  fp::fuzzing::ApplyMatcherSettings(input, context);
  const auto probe = input.TakeRecord();
  const auto gallery = input.TakeRest();
  fp::MatchResult result;
  const int status = fp::MatchFeatures(&context, probe, gallery, &result);
  fp::FreeMatchWorkArea(context.matchWork);
  if (status == fp::kMatchAccepted || status == fp::kMatchRejected) {
    if (result.score < 0 || result.pairCount < 0 || result.pairCount > fp::kMaxMatchedPairs ||
        result.rotation < 0 || result.rotation >= 240) {
      std::abort();
    }
    return 0;
  }
  if (status != fp::kStatusMalformedRecord && status != fp::kStatusNullArgument &&
      status != fp::kStatusTooManyCandidates) {
    std::abort();
  }
  return 0;
}
