#pragma once
// The feature record: the one serialised form of features and templates. Little-endian:
//   byte 0    flags (kRecordFlag...)
//   byte 1    image quality
//   bytes 2-4 origin, bits 23-12 x + 2048, bits 11-0 y + 2048 (each modulo 4096)
//   bytes 5-6 minutiae count
//   per minutia a 32-bit word (x offset 31-21, y offset 20-10, type 9-8, direction 7-0) and,
//   with kRecordFlagMinutiaQuality, a quality byte (255 none)
//   with kRecordFlagSingularPoints: a count byte and one word per point (type 1 core, 2 double
//   core, 3 delta, 0 other)
//   with kRecordFlagOrientationMap: the run-length coded block orientation map
//   extended blocks (extended_record.h), which plain readers ignore.

#include <cstddef>
#include <cstdint>
#include <span>

#include "algorithm/record/context.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

inline constexpr std::uint8_t kRecordFlagMinutiaQuality = 1;
inline constexpr std::uint8_t kRecordFlagSingularPoints = 2;
inline constexpr std::uint8_t kRecordFlagOrientationMap = 4;
inline constexpr std::uint8_t kRecordFlagSingularRelations = 8;
inline constexpr std::uint8_t kRecordFlagPatternClass = 0x10;

// Every buffer of the system that holds a record has this size.
inline constexpr std::size_t kRecordHolderSize = FPALG_RECORD_HOLDER_SIZE;
// The largest record the format's limits allow.
inline constexpr std::size_t kLargestRecordSize = 21770;
inline constexpr std::size_t kRecordHeaderSize = 7;

// Writes the feature as a record under the context's record settings (maxMinutiae,
// storeMinutiaQuality, storeSingularPoints, maxSingularPoints, coresOnly, storeOrientationMap).
// Returns the length, or kStatusRecordTooLarge when it would not fit `out`; then the bytes of
// `out` are unspecified but nothing past it is written.
int EncodeFeatureRecord(std::span<std::uint8_t> out, const DecodedFeature& feature,
                        const FPAlgContext& context);

// Reads a record of at most record.size() bytes into the feature (extended blocks are ignored).
// Returns the number of bytes read, or kStatusMalformedRecord when the record is cut off or a
// count exceeds the format's limits; the feature's contents are then unspecified. Directions of
// 240 to 255 are taken modulo 240; a map run that overshoots its row is cut at the row's end.
int DecodeFeatureRecord(std::span<const std::uint8_t> record, DecodedFeature& feature);

// The length of the plain part of a record within the given bytes, or kStatusMalformedRecord.
// For callers that hold a record with its known length and want to check it before use.
int MeasureFeatureRecord(std::span<const std::uint8_t> record);

// The minutiae count in bytes 5-6 (the record must hold at least the header).
int RecordMinutiaCount(std::span<const std::uint8_t> record);

}  // namespace fp
