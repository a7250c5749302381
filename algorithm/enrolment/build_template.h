#pragma once
// A template record from three impressions of one finger.

#include <cstdint>
#include <span>

#include "algorithm/record/context.h"

namespace fp {

// Merges the three records (each read within its bytes) into a template written to out, its
// length through outLength, under the context's record settings and enrolThreshold. Answers
// the base impression 0..2; kNoBase (-1) when the impressions do not agree; kStatusNullContext,
// kStatusBadArgument (not three records), kStatusNullArgument (a null record, output or
// length), kStatusWorkAreaUnavailable, kStatusMalformedRecord, or kStatusRecordTooLarge when the
// template would not fit out (nothing is written past it).
int BuildTemplate(std::span<const std::span<const std::uint8_t>> records,
                  std::span<std::uint8_t> out, int* outLength, FPAlgContext* context);

}  // namespace fp
