/*
 * Writes a feature as a compact byte record, reads it back and finds how long a record is. A flag
 * byte at the front tells which optional blocks follow the minutiae, and no block carries its
 * length, so all the walks must keep one order: minutiae, singular points, orientation map, then
 * the two blocks of an extended record. Points are stored relative to an origin found from the
 * points themselves, which is why the encoder goes over them twice. Running out of room is checked
 * after groups of reads or writes, not after each one.
 */
#include "algorithm/record/record_codec.h"

#include <algorithm>

#include "algorithm/record/byte_stream.h"
#include "algorithm/record/orientation_map_codec.h"
#include "algorithm/record/record_layout.h"
#include "algorithm/record/status_codes.h"

namespace fp {
namespace {

// If all the qualities are 255, or there are no minutiae, the flag stays off and each minutia
// takes one byte less.
bool HasQualityOtherThanNone(const DecodedFeature& feature, int count) {
  // Extraction marks "no quality" with 255; a decoded -1 counts as a quality to store.
  return std::any_of(feature.minutiaQuality, feature.minutiaQuality + count,
                     [](int quality) { return quality != kStoredNoQuality; });
}

// The counterpart of SingularTypeFromCode, so a new type needs a case in both. A type without one
// is stored as kSingularCodeOther and reads back as kSingularOther.
int SingularTypeCode(int type) {
  switch (type) {
    case kSingularCore:
      return kSingularCodeCore;
    case kSingularDoubleCore:
      return kSingularCodeDoubleCore;
    case kSingularDelta:
      return kSingularCodeDelta;
    default:
      return kSingularCodeOther;
  }
}

int SingularTypeFromCode(int code) {
  switch (code) {
    case kSingularCodeCore:
      return kSingularCore;
    case kSingularCodeDoubleCore:
      return kSingularDoubleCore;
    case kSingularCodeDelta:
      return kSingularDelta;
    default:
      return kSingularOther;
  }
}

// Matters when a feature object is reused: without it the map of an earlier record would remain
// after reading one that has none.
void ClearMap(DecodedFeature& feature) {
  feature.mapColumns = 0;
  feature.mapRows = 0;
  for (auto& line : feature.map) std::fill(std::begin(line), std::end(line), kMapBackground);
}

}  // namespace

int EncodeFeatureRecord(std::span<std::uint8_t> out, const DecodedFeature& feature,
                        const FPAlgContext& context) {
  // These are the same limits the decoder enforces, so the counts written are never too high for
  // it.
  const int minutiae = std::clamp(feature.minutiaCount, 0, kMaxMinutiae);
  const int singulars = std::clamp(feature.singularCount, 0, kMaxSingularPoints);
  const bool withQuality =
      context.storeMinutiaQuality != 0 && HasQualityOtherThanNone(feature, minutiae);
  // Settled before coresOnly is applied. If all the points are deltas and coresOnly is set, the
  // flag is still on and the block is a single count byte of 0, which the readers accept.
  const bool withSingulars = context.storeSingularPoints != 0 && singulars > 0;
  // The map block stores each side less one, so a map with an empty side cannot be expressed and
  // is left out.
  const bool withMap =
      context.storeOrientationMap != 0 && feature.mapColumns > 0 && feature.mapRows > 0;

  // The origin goes into the header ahead of the first point, so it is worked out from all the
  // candidates, even those a limit or coresOnly drops later.
  OriginFinder originFinder;
  for (int i = 0; i < minutiae; ++i) originFinder.Include(feature.minutiaX[i], feature.minutiaY[i]);
  if (withSingulars) {
    for (int i = 0; i < singulars; ++i) {
      originFinder.Include(feature.singularX[i], feature.singularY[i]);
    }
  }
  const Origin origin = originFinder.Result();

  ByteWriter writer(out);
  writer.Put(static_cast<std::uint8_t>((withQuality ? kRecordFlagMinutiaQuality : 0) |
                                       (withSingulars ? kRecordFlagSingularPoints : 0) |
                                       (withMap ? kRecordFlagOrientationMap : 0)));
  writer.Put(static_cast<std::uint8_t>(feature.imageQuality));
  writer.Put24(PackOrigin(origin));
  writer.Put16(0);  // the count, once known

  int written = 0;
  // The limit is compared with the number written, not with the index, so a minutia that yields no
  // word is passed over without using up a place.
  for (int i = 0; i < minutiae && written < context.maxMinutiae; ++i) {
    const auto word = PackPointWord(origin, feature.minutiaX[i], feature.minutiaY[i],
                                    feature.minutiaType[i], feature.minutiaDirection[i]);
    if (!word) continue;
    writer.Put32(*word);
    // A quality of -1 turns into 255 in the cast, so a minutia that was decoded without a quality
    // also goes out without one.
    if (withQuality) writer.Put(static_cast<std::uint8_t>(feature.minutiaQuality[i]));
    ++written;
  }
  // Low byte first, as RecordMinutiaCount reads it: a count of 260 would be stored as 4, then 1.
  writer.PutAt(kCountOffset, static_cast<std::uint8_t>(written));
  writer.PutAt(kCountOffset + 1, static_cast<std::uint8_t>(written >> 8));

  if (withSingulars) {
    const std::size_t countPosition = writer.position();
    writer.Put(0);
    int points = 0;
    for (int i = 0; i < singulars && points < context.maxSingularPoints; ++i) {
      if (context.coresOnly != 0 && feature.singularType[i] != kSingularCore) continue;
      const auto word =
          PackPointWord(origin, feature.singularX[i], feature.singularY[i],
                        SingularTypeCode(feature.singularType[i]), feature.singularDirection[i]);
      if (!word) continue;
      writer.Put32(*word);
      ++points;
    }
    writer.PutAt(countPosition, static_cast<std::uint8_t>(points));
  }

  if (withMap) {
    const int length =
        EncodeOrientationMap(feature.mapColumns, feature.mapRows, feature.map, writer.Rest());
    if (length < 0) return kStatusRecordTooLarge;
    writer.Advance(static_cast<std::size_t>(length));
  }
  return writer.failed() ? kStatusRecordTooLarge : static_cast<int>(writer.position());
}

// The feature is filled while reading, so after an error it may hold parts of the bad record. The
// length returned ends after the map; for an extended record it is less than what
// MeasureFeatureRecord returns, as the last two blocks are not read here.
int DecodeFeatureRecord(std::span<const std::uint8_t> record, DecodedFeature& feature) {
  ByteReader reader(record);
  const RecordHeader header = ReadRecordHeader(reader);
  if (reader.failed() || header.minutiaCount > kMaxMinutiae) return kStatusMalformedRecord;
  feature.imageQuality = header.imageQuality;
  feature.minutiaCount = header.minutiaCount;
  const bool withQuality = (header.flags & kRecordFlagMinutiaQuality) != 0;
  for (int i = 0; i < header.minutiaCount; ++i) {
    const PointWord point = UnpackPointWord(header.origin, reader.Get32());
    feature.minutiaX[i] = point.x;
    feature.minutiaY[i] = point.y;
    feature.minutiaType[i] = point.type;
    feature.minutiaDirection[i] = point.direction;
    const int quality = withQuality ? reader.Get() : kStoredNoQuality;
    feature.minutiaQuality[i] = quality == kStoredNoQuality ? kNoQuality : quality;
  }

  // Set before the block is looked at, so that a record without one, or with too high a count,
  // leaves no points from an earlier call.
  feature.singularCount = 0;
  if ((header.flags & kRecordFlagSingularPoints) != 0) {
    const int points = reader.Get();
    if (points > kMaxSingularPoints) return kStatusMalformedRecord;
    feature.singularCount = points;
    for (int i = 0; i < points; ++i) {
      const PointWord point = UnpackPointWord(header.origin, reader.Get32());
      feature.singularX[i] = point.x;
      feature.singularY[i] = point.y;
      feature.singularType[i] = SingularTypeFromCode(point.type);
      feature.singularDirection[i] = point.direction;
    }
  }
  // One test covers all the points read above. It has to precede the map, whose start is the
  // reader's current position.
  if (reader.failed()) return kStatusMalformedRecord;

  if ((header.flags & kRecordFlagOrientationMap) != 0) {
    const int length =
        DecodeOrientationMap(reader.Rest(), feature.mapColumns, feature.mapRows, feature.map);
    if (length < 0) return kStatusMalformedRecord;
    reader.Skip(static_cast<std::size_t>(length));
  } else {
    ClearMap(feature);
  }
  return static_cast<int>(reader.position());
}

int MeasureFeatureRecord(std::span<const std::uint8_t> record) {
  ByteReader reader(record);
  const RecordHeader header = ReadRecordHeader(reader);
  if (reader.failed() || header.minutiaCount > kMaxMinutiae) return kStatusMalformedRecord;
  // With four-byte point words, 30 minutiae with quality take 150 bytes and 120 without.
  const std::size_t minutiaSize =
      (header.flags & kRecordFlagMinutiaQuality) != 0 ? kPointWordSize + 1 : kPointWordSize;
  reader.Skip(minutiaSize * static_cast<std::size_t>(header.minutiaCount));
  if ((header.flags & kRecordFlagSingularPoints) != 0) {
    const int points = reader.Get();
    if (points > kMaxSingularPoints) return kStatusMalformedRecord;
    reader.Skip(kPointWordSize * static_cast<std::size_t>(points));
  }
  if (reader.failed()) return kStatusMalformedRecord;
  if ((header.flags & kRecordFlagOrientationMap) != 0) {
    int columns = 0;
    int rows = 0;
    // The end of the map can be found only by decoding it. The cells are scratch space, 16384
    // bytes on the stack, and are dropped afterwards.
    std::uint8_t cells[kMaxMapSide][kMaxMapSide];
    const int length = DecodeOrientationMap(reader.Rest(), columns, rows, cells);
    if (length < 0) return kStatusMalformedRecord;
    reader.Skip(static_cast<std::size_t>(length));
  }
  if ((header.flags & kRecordFlagSingularRelations) != 0) {
    reader.Skip(1);  // the first reference type
    // The byte read here is the second reference type, 0 if there is no second point. Each point
    // has two arrays of one byte per minutia, so with 40 minutiae the block takes 2 + 160 bytes
    // for two points and 2 + 80 for one.
    const int arrays = reader.Get() != 0 ? 4 : 2;
    reader.Skip(static_cast<std::size_t>(arrays) * static_cast<std::size_t>(header.minutiaCount));
  }
  if ((header.flags & kRecordFlagPatternClass) != 0) reader.Skip(kPatternClassSize);
  return reader.failed() ? kStatusMalformedRecord : static_cast<int>(reader.position());
}

// Looks at the header alone. A record too short for one gives 0, the same as a record without
// minutiae; otherwise the count comes back as stored, up to 65535, and is not compared with
// kMaxMinutiae.
int RecordMinutiaCount(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordHeaderSize) return 0;
  return record[kCountOffset] | record[kCountOffset + 1] << 8;
}

}  // namespace fp
