#pragma once
// Splits a fuzzer's input into a few settings and records, each record in a buffer of exactly
// its own bytes so that the sanitizer sees any read past it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "algorithm/record/context.h"

namespace fp::fuzzing {

class FuzzInput {
 public:
  explicit FuzzInput(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint32_t Take32() { return Take(4); }

  // The next `bytes` bytes, high first, as far as the input goes.
  std::uint32_t Take(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes && !data_.empty(); ++i) {
      value = value << 8 | data_.front();
      data_ = data_.subspan(1);
    }
    return value;
  }

  // The next record: a 16-bit length, then that many bytes (fewer at the end of the input).
  std::vector<std::uint8_t> TakeRecord() {
    const std::size_t wanted = Take(2);
    const std::size_t length = wanted < data_.size() ? wanted : data_.size();
    std::vector<std::uint8_t> record(data_.begin(), data_.begin() + length);
    data_ = data_.subspan(length);
    return record;
  }

  // The rest as the last record.
  std::vector<std::uint8_t> TakeRest() {
    std::vector<std::uint8_t> record(data_.begin(), data_.end());
    data_ = {};
    return record;
  }

 private:
  std::span<const std::uint8_t> data_;
};

// Up to two matcher settings of any value, as the setter stores them. The pair budgets keep
// their defaults: larger ones only buy longer runs.
inline void ApplyMatcherSettings(FuzzInput& input, FPAlgContext& context) {
  static constexpr int kCodes[] = {kParamPairLengthTolerance,
                                   kParamPairAngleTolerance,
                                   kParamMinPairLength,
                                   kParamMaxPairLength,
                                   kParamCoreDistWeight,
                                   kParamCoreDistDivisor,
                                   kParamCoreDistSlack,
                                   kParamMinutiaQualityWeight,
                                   kParamMinutiaQualityDivisor,
                                   kParamMinPairNorm,
                                   kParamScoreScale,
                                   kParamRescoreLow,
                                   kParamRescoreHigh,
                                   kParamImageQualityFactor,
                                   kParamMinutiaQualityWeighting,
                                   kParamOrientationMapFactor,
                                   kParamCoreDistanceFeature,
                                   kParamOneToOne,
                                   kParamNormScale,
                                   kParamNormOffset,
                                   ALGPARAM_MATCH_THRESHOLD,
                                   ALGPARAM_MAX_ROTATION,
                                   ALGPARAM_ENROL_THRESHOLD,
                                   ALGPARAM_SECURITY_LEVEL};
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t selector = input.Take32();
    const int value = static_cast<int>(input.Take32());
    if (selector % 2 == 0) continue;  // this setting keeps its default
    SetParameter(&context, kCodes[(selector / 2) % std::size(kCodes)], value);
  }
}

}  // namespace fp::fuzzing
