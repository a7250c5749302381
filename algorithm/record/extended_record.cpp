/*
 * Reads a feature record into a fixed-size feature, relates its minutiae to its singular points,
 * and writes the enlarged record back into the same buffer. ExtendFeatureRecord drives the steps:
 * decode, choose up to two reference points, describe each minutia against them, classify a pair
 * of singular points, mark nearby minutiae, encode. The decoder and the encoder must agree on the
 * order of the sections and on the flags that announce them. Both answer a byte length, and their
 * caller takes a negative value as an error status.
 */
#include "algorithm/record/extended_record.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "algorithm/matching/geometry.h"
#include "algorithm/record/byte_stream.h"
#include "algorithm/record/orientation_map_codec.h"
#include "algorithm/record/record_codec.h"
#include "algorithm/record/record_layout.h"
#include "algorithm/record/status_codes.h"

namespace fp {
namespace {

// Halved distances are stored in one byte, so distances of 510 and more all become 255.
constexpr int kMostHalvedDistance = 255;

// Direction of the vector from (x1, y1) to (x2, y2).
int ExtLookupDirection(int x1, int y1, int x2, int y2) {
  // Widened before subtracting, so that coordinates far apart cannot overflow an int.
  return VectorDirection(std::int64_t{x2} - x1, std::int64_t{y2} - y1);
}

int ExtIntegerDistance(int dx, int dy) { return IntegerDistance(dx, dy); }

int HalvedDistance(int dx, int dy) {
  return std::min(ExtIntegerDistance(dx, dy) / 2, kMostHalvedDistance);
}

// Reads one byte per minutia of the record but keeps the first keptCount. With 10 stored and 6
// kept, 4 are skipped, which leaves the reader at the start of the next array. keptCount must not
// exceed recordCount, or the skip count would wrap to a huge value.
void ReadArray(ByteReader& reader, std::uint8_t* kept, int keptCount, int recordCount) {
  for (int i = 0; i < keptCount; ++i) kept[i] = reader.Get();
  reader.Skip(static_cast<std::size_t>(recordCount - keptCount));
}

// Fills one reference slot. A nonzero type in slot 0 later tells the encoder that relations exist,
// and one in slot 1 that there is a second set. The direction runs from the minutia to the point
// and is taken relative to the minutia's own direction, not to the image axes.
void DescribeAgainstReference(ExtendedFeature& feature, int slot, int point) {
  feature.referenceType[slot] = feature.singularType[point];
  const int px = feature.singularX[point];
  const int py = feature.singularY[point];
  for (int i = 0; i < feature.minutiaCount; ++i) {
    const int mx = feature.minutiaX[i];
    const int my = feature.minutiaY[i];
    feature.relativeDirection[slot][i] = static_cast<std::uint8_t>(
        DirectionDifference(ExtLookupDirection(mx, my, px, py), feature.minutiaDirection[i]));
    feature.halvedDistance[slot][i] = static_cast<std::uint8_t>(HalvedDistance(px - mx, py - my));
  }
}

void MarkNearSingularMinutiae(ExtendedFeature& feature) {
  for (int i = 0; i < feature.minutiaCount; ++i) {
    bool near = false;
    for (int s = 0; s < feature.singularCount; ++s) {
      near = near ||
             ExtIntegerDistance(feature.singularX[s] - feature.minutiaX[i],
                                feature.singularY[s] - feature.minutiaY[i]) < kNearSingularDistance;
    }
    // The bit is cleared as well as set, so a mark already in the record does not survive if no
    // singular point is near enough.
    feature.minutiaType[i] = near ? feature.minutiaType[i] | kMinutiaNearSingular
                                  : feature.minutiaType[i] & ~kMinutiaNearSingular;
  }
}

}  // namespace

// Prefers a core anywhere in the list to a double core, and the lower index within a type; other
// types are not chosen. For a double core followed by a core, the first call answers 1 and a call
// excluding 1 answers 0.
int PickSingularPoint(int excluded, const ExtendedFeature& feature) {
  for (const int type : {kSingularCodeCore, kSingularCodeDoubleCore}) {
    for (int i = 0; i < feature.singularCount; ++i) {
      if (i != excluded && feature.singularType[i] == type) return i;
    }
  }
  return kNoSingularPoint;
}

// Sorting the two types first makes the class independent of the order of the points: core with
// delta and delta with core both give 3. This relies on the delta code being greater than both
// core codes. Two deltas reach the final 6.
int ComputePatternClass(int count, int firstType, int secondType) {
  if (count != 2) return 0;
  const int low = std::min(firstType, secondType);
  const int high = std::max(firstType, secondType);
  if (low == kSingularCodeCore) {
    if (high == kSingularCodeCore) return 1;
    if (high == kSingularCodeDoubleCore) return 2;
    if (high == kSingularCodeDelta) return 3;
  }
  if (low == kSingularCodeDoubleCore) {
    if (high == kSingularCodeDoubleCore) return 4;
    if (high == kSingularCodeDelta) return 5;
  }
  return 6;
}

// Sections absent from the record leave the relation and class fields as they were, so pass a
// fresh feature. After an error the feature may be partly filled.
int DecodeExtendedRecord(std::span<const std::uint8_t> record, ExtendedFeature& feature) {
  ByteReader reader(record);
  const RecordHeader header = ReadRecordHeader(reader);
  if (reader.failed() || header.minutiaCount > kMaxMinutiae) return kStatusMalformedRecord;
  feature.imageQuality = header.imageQuality;
  const int count = header.minutiaCount;
  const int kept = std::min(count, kExtendedMaxMinutiae);
  feature.minutiaCount = kept;
  const bool withQuality = (header.flags & kRecordFlagMinutiaQuality) != 0;
  for (int i = 0; i < count; ++i) {
    const PointWord point = UnpackPointWord(header.origin, reader.Get32());
    const int quality = withQuality ? reader.Get() : kStoredNoQuality;
    // Minutiae beyond the kept limit are still read in full, since the sections that follow start
    // after the last one.
    if (i >= kept) continue;
    feature.minutiaX[i] = point.x;
    feature.minutiaY[i] = point.y;
    feature.minutiaType[i] = point.type;
    feature.minutiaDirection[i] = point.direction;
    feature.minutiaQuality[i] = quality;
  }

  feature.singularCount = 0;
  if ((header.flags & kRecordFlagSingularPoints) != 0) {
    const int points = reader.Get();
    if (points > kMaxSingularPoints) return kStatusMalformedRecord;
    feature.singularCount = std::min(points, kExtendedMaxSingularPoints);
    for (int i = 0; i < points; ++i) {
      const PointWord point = UnpackPointWord(header.origin, reader.Get32());
      if (i >= feature.singularCount) continue;
      feature.singularX[i] = point.x;
      feature.singularY[i] = point.y;
      feature.singularType[i] = point.type;
      feature.singularDirection[i] = point.direction;
    }
  }
  // Reads past the end yield zeros rather than stopping the loops, so truncation is caught here
  // before the map decoder is given the rest.
  if (reader.failed()) return kStatusMalformedRecord;

  feature.mapColumns = 0;
  feature.mapRows = 0;
  if ((header.flags & kRecordFlagOrientationMap) != 0) {
    const int length =
        DecodeOrientationMap(reader.Rest(), feature.mapColumns, feature.mapRows, feature.map);
    if (length < 0) return kStatusMalformedRecord;
    reader.Skip(static_cast<std::size_t>(length));
  }

  if ((header.flags & kRecordFlagSingularRelations) != 0) {
    feature.referenceType[0] = reader.Get();
    feature.referenceType[1] = reader.Get();
    // A second type of 0 means that one set of arrays follows, not two.
    const int references = feature.referenceType[1] != 0 ? 2 : 1;
    for (int slot = 0; slot < references; ++slot) {
      // The arrays are sized by the record's own count, not by the number of minutiae kept.
      ReadArray(reader, feature.relativeDirection[slot], kept, count);
      ReadArray(reader, feature.halvedDistance[slot], kept, count);
    }
  }
  if ((header.flags & kRecordFlagPatternClass) != 0) {
    feature.patternClass = reader.Get();
    feature.classDistance = reader.Get();
  }
  return reader.failed() ? kStatusMalformedRecord : static_cast<int>(reader.position());
}

int EncodeExtendedRecord(const ExtendedFeature& feature, std::span<std::uint8_t> out) {
  const int minutiae = std::clamp(feature.minutiaCount, 0, kExtendedMaxMinutiae);
  const int singulars = std::clamp(feature.singularCount, 0, kExtendedMaxSingularPoints);
  const bool withQuality = std::any_of(feature.minutiaQuality, feature.minutiaQuality + minutiae,
                                       [](int quality) { return quality != kStoredNoQuality; });
  const bool withMap = feature.mapColumns > 0 && feature.mapRows > 0;
  // Slot 0 alone decides, so relations must be filled from slot 0 upwards.
  const bool withRelations = feature.referenceType[0] != 0;
  const bool withClass = singulars == 2;

  // Minutiae and singular points are packed against one shared origin, so it must be found from
  // both before any point is written.
  OriginFinder originFinder;
  for (int i = 0; i < minutiae; ++i) originFinder.Include(feature.minutiaX[i], feature.minutiaY[i]);
  for (int i = 0; i < singulars; ++i) {
    originFinder.Include(feature.singularX[i], feature.singularY[i]);
  }
  const Origin origin = originFinder.Result();

  ByteWriter writer(out);
  writer.Put(static_cast<std::uint8_t>((withQuality ? kRecordFlagMinutiaQuality : 0) |
                                       (singulars != 0 ? kRecordFlagSingularPoints : 0) |
                                       (withMap ? kRecordFlagOrientationMap : 0) |
                                       (withRelations ? kRecordFlagSingularRelations : 0) |
                                       (withClass ? kRecordFlagPatternClass : 0)));
  writer.Put(static_cast<std::uint8_t>(feature.imageQuality));
  writer.Put24(PackOrigin(origin));
  writer.Put16(0);  // the count, once known

  // Remembers which minutiae could be packed, so that the relation arrays skip the same ones. If
  // the third of five is dropped, the count is 4 and each array holds the entries 0, 1, 3 and 4.
  bool written[kExtendedMaxMinutiae] = {};
  int count = 0;
  for (int i = 0; i < minutiae; ++i) {
    const auto word = PackPointWord(origin, feature.minutiaX[i], feature.minutiaY[i],
                                    feature.minutiaType[i], feature.minutiaDirection[i]);
    if (!word) continue;
    writer.Put32(*word);
    if (withQuality) writer.Put(static_cast<std::uint8_t>(feature.minutiaQuality[i]));
    written[i] = true;
    ++count;
  }
  // Patched low byte first, as Put16 wrote the placeholder. If the buffer ended before these
  // positions, PutAt does nothing and the writer has already failed.
  writer.PutAt(kCountOffset, static_cast<std::uint8_t>(count));
  writer.PutAt(kCountOffset + 1, static_cast<std::uint8_t>(count >> 8));

  if (singulars != 0) {
    const std::size_t countPosition = writer.position();
    writer.Put(0);
    int points = 0;
    for (int i = 0; i < singulars; ++i) {
      const auto word = PackPointWord(origin, feature.singularX[i], feature.singularY[i],
                                      feature.singularType[i], feature.singularDirection[i]);
      if (!word) continue;
      writer.Put32(*word);
      ++points;
    }
    // Patched because points that cannot be packed are left out; the count may even be 0 while the
    // section flag stays set.
    writer.PutAt(countPosition, static_cast<std::uint8_t>(points));
  }

  if (withMap) {
    const int length =
        EncodeOrientationMap(feature.mapColumns, feature.mapRows, feature.map, writer.Rest());
    if (length < 0) return kStatusRecordTooLarge;
    writer.Advance(static_cast<std::size_t>(length));
  }

  if (withRelations) {
    writer.Put(static_cast<std::uint8_t>(feature.referenceType[0]));
    writer.Put(static_cast<std::uint8_t>(feature.referenceType[1]));
    const int references = feature.referenceType[1] != 0 ? 2 : 1;
    for (int slot = 0; slot < references; ++slot) {
      // For each slot all directions come first, then all distances, as the decoder reads them.
      // With 40 minutiae and two references the section takes 2 + 2 x 2 x 40 = 162 bytes.
      for (const auto* array : {feature.relativeDirection[slot], feature.halvedDistance[slot]}) {
        for (int i = 0; i < minutiae; ++i) {
          if (written[i]) writer.Put(array[i]);
        }
      }
    }
  }
  if (withClass) {
    writer.Put(static_cast<std::uint8_t>(feature.patternClass));
    writer.Put(static_cast<std::uint8_t>(feature.classDistance));
  }
  return writer.failed() ? kStatusRecordTooLarge : static_cast<int>(writer.position());
}

// Answers the length of the record now in the holder, or the negative status of a failed decode.
// The holder's size beyond length is the room to grow into. The optional counts are those kept
// after the decoder's limits.
int ExtendFeatureRecord(std::span<std::uint8_t> holder, std::size_t length, int* minutiaCount,
                        int* singularCount) {
  const auto feature = std::unique_ptr<ExtendedFeature>(new (std::nothrow) ExtendedFeature());
  // Without memory the record stays untouched and its length is answered unparsed, with neither
  // count set.
  if (!feature) return static_cast<int>(std::min(length, holder.size()));
  const int plainLength =
      DecodeExtendedRecord(holder.first(std::min(length, holder.size())), *feature);
  if (plainLength < 0) return plainLength;
  if (minutiaCount != nullptr) *minutiaCount = feature->minutiaCount;
  if (singularCount != nullptr) *singularCount = feature->singularCount;
  if (feature->singularCount == 0) return plainLength;

  const int first = PickSingularPoint(kNoSingularPoint, *feature);
  // Singular points may all be of types that cannot serve as a reference, in which case no slot is
  // filled here.
  if (first != kNoSingularPoint) {
    DescribeAgainstReference(*feature, 0, first);
    const int second = PickSingularPoint(first, *feature);
    if (second != kNoSingularPoint) DescribeAgainstReference(*feature, 1, second);
  }
  if (feature->singularCount == 2) {
    feature->patternClass =
        ComputePatternClass(2, feature->singularType[0], feature->singularType[1]);
    // Measured between the two stored points whether or not they serve as references; points 120
    // pixels apart give 60.
    feature->classDistance = HalvedDistance(feature->singularX[1] - feature->singularX[0],
                                            feature->singularY[1] - feature->singularY[0]);
  }
  // Must come before encoding, because the mark travels in the type that is packed into each
  // minutia's word.
  MarkNearSingularMinutiae(*feature);

  // Written aside first, so that a record too large for its holder stays as it was.
  try {
    // Has exactly the holder's size, so an encoding that succeeds here also fits the copy back.
    std::vector<std::uint8_t> extended(holder.size());
    const int extendedLength = EncodeExtendedRecord(*feature, extended);
    if (extendedLength < 0) return plainLength;
    std::copy_n(extended.begin(), extendedLength, holder.begin());
    return extendedLength;
  } catch (const std::bad_alloc&) {
    return plainLength;
  }
}

}  // namespace fp
