#pragma once
// The extended record: a plain record limited to 80 minutiae and 4 singular points, whose
// minutiae carry a near-singular mark (type bit 1), followed by two more blocks that plain
// readers ignore:
//   with kRecordFlagSingularRelations: the types of one or two reference singular points, then
//   per reference point one byte per minutia of (direction to the point - the minutia's own
//   direction) modulo 240 and one of the halved distance to it, at most 255;
//   with kRecordFlagPatternClass: the pattern class 1..6 and the halved distance between the
//   two singular points, at most 255.

#include <cstddef>
#include <cstdint>
#include <span>

#include "algorithm/record/decoded_feature.h"

namespace fp {

inline constexpr int kExtendedMaxMinutiae = 80;
inline constexpr int kExtendedMaxSingularPoints = 4;
inline constexpr int kReferencePoints = 2;
// PickSingularPoint's answer for "none", also the index that excludes nothing.
inline constexpr int kNoSingularPoint = 255;
// A minutia closer than this to a singular point is marked near-singular.
inline constexpr int kNearSingularDistance = 60;

struct ExtendedFeature {
  int imageQuality = 0;

  int minutiaCount = 0;  // at most kExtendedMaxMinutiae
  int minutiaX[kExtendedMaxMinutiae] = {};
  int minutiaY[kExtendedMaxMinutiae] = {};
  int minutiaDirection[kExtendedMaxMinutiae] = {};
  int minutiaType[kExtendedMaxMinutiae] = {};     // the 2-bit field
  int minutiaQuality[kExtendedMaxMinutiae] = {};  // 0..255, 255 none

  // Type codes of the reference points (1 core, 2 double core); 0 when there is none.
  int referenceType[kReferencePoints] = {};
  std::uint8_t relativeDirection[kReferencePoints][kExtendedMaxMinutiae] = {};
  std::uint8_t halvedDistance[kReferencePoints][kExtendedMaxMinutiae] = {};

  int singularCount = 0;  // at most kExtendedMaxSingularPoints
  int singularX[kExtendedMaxSingularPoints] = {};
  int singularY[kExtendedMaxSingularPoints] = {};
  int singularDirection[kExtendedMaxSingularPoints] = {};
  int singularType[kExtendedMaxSingularPoints] = {};  // codes as stored: 1, 2, 3 delta, 0

  int patternClass = 0;
  int classDistance = 0;

  int mapColumns = 0;
  int mapRows = 0;
  std::uint8_t map[kMaxMapSide][kMaxMapSide] = {};
};

// Reads a plain or extended record of at most record.size() bytes. Returns the bytes read, or
// kStatusMalformedRecord.
int DecodeExtendedRecord(std::span<const std::uint8_t> record, ExtendedFeature& feature);

// Writes the feature. Returns the length, or kStatusRecordTooLarge when it would not fit `out`.
int EncodeExtendedRecord(const ExtendedFeature& feature, std::span<std::uint8_t> out);

// The first point of type code 1 other than `excluded`, else the first of type code 2 other
// than `excluded`; kNoSingularPoint when there is none.
int PickSingularPoint(int excluded, const ExtendedFeature& feature);

// The pattern class of two singular points from their type codes; 0 unless count is 2.
int ComputePatternClass(int count, int firstType, int secondType);

// Rewrites the record of `length` bytes held in `holder` as an extended record and returns the
// new length. A record without singular points, or one whose extended form would not fit the
// holder, is left as it was and its length returned. kStatusMalformedRecord when the record
// does not read within `length` bytes; the holder is then untouched. The counts of minutiae and
// singular points kept (at most 80 and 4) go to the optional pointers.
int ExtendFeatureRecord(std::span<std::uint8_t> holder, std::size_t length, int* minutiaCount,
                        int* singularCount);

}  // namespace fp
