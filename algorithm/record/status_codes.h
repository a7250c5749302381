#pragma once
// Results of the engine's internal operations. The entry points turn every failure into their
// own code (fp_algorithm.h).

namespace fp {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusWorkAreaUnavailable = -2;
inline constexpr int kStatusNullContext = -3;
inline constexpr int kStatusNullArgument = -4;
// A bad count, a bad result size, or a parameter value that is refused.
inline constexpr int kStatusBadArgument = -5;
// A record that is cut off or whose counts exceed the format's limits.
inline constexpr int kStatusMalformedRecord = -6;
// A record that would not fit the holder it is written to.
inline constexpr int kStatusRecordTooLarge = -7;
// A comparison with more candidates than the candidate list holds: a score from part of them
// would not be the comparison's.
inline constexpr int kStatusTooManyCandidates = -8;

}  // namespace fp
