#pragma once
// Comparison of two feature records.

#include <cstdint>
#include <span>

#include "algorithm/matching/match_result.h"
#include "algorithm/record/context.h"

namespace fp {

// Outcomes of MatchFeatures besides the status codes of status_codes.h.
inline constexpr int kMatchAccepted = 0;  // the similarity is above matchThreshold
inline constexpr int kMatchRejected = -1;

// Compares the probe record with the gallery record, each read within its bytes. Stores the
// similarity in the result, when one is given (its size set by the caller), and answers
// kMatchAccepted or kMatchRejected; kStatusNullContext, kStatusNullArgument (a null record),
// kStatusWorkAreaUnavailable, kStatusBadArgument (result size), kStatusMalformedRecord or
// kStatusTooManyCandidates when the comparison cannot be made. A similarity within the re-score
// band is averaged with the score of the swapped comparison.
int MatchFeatures(FPAlgContext* context, std::span<const std::uint8_t> probe,
                  std::span<const std::uint8_t> gallery, MatchResult* result);

}  // namespace fp
