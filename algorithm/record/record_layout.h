#pragma once
// The pieces of the record layout that the plain and the extended codec share: header, origin
// and the 32-bit point word of minutiae and singular points.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "algorithm/record/byte_stream.h"
#include "algorithm/record/decoded_feature.h"

namespace fp {

inline constexpr std::size_t kCountOffset = 5;
inline constexpr std::size_t kPointWordSize = 4;
inline constexpr std::size_t kPatternClassSize = 2;
// A stored minutia quality byte of this value means none.
inline constexpr int kStoredNoQuality = 255;

// Singular point type codes as stored.
inline constexpr int kSingularCodeOther = 0;
inline constexpr int kSingularCodeCore = 1;
inline constexpr int kSingularCodeDoubleCore = 2;
inline constexpr int kSingularCodeDelta = 3;

inline constexpr int kOriginMin = -2048;
inline constexpr int kOriginMax = 2047;
inline constexpr int kOffsetMax = 2047;

struct Origin {
  int x;
  int y;
};

// The origin of a record: the smallest x and the smallest y of the points included, each
// clamped to -2048..2047; (2047, 2047) when there is no point.
class OriginFinder {
 public:
  void Include(int x, int y) {
    if (x < x_) x_ = x;
    if (y < y_) y_ = y;
  }
  Origin Result() const { return {Clamp(x_), Clamp(y_)}; }

 private:
  static constexpr int Clamp(int v) {
    return v < kOriginMin ? kOriginMin : v > kOriginMax ? kOriginMax : v;
  }
  int x_ = kOriginMax;
  int y_ = kOriginMax;
};

// Bits 23-12 hold x + 2048 and bits 11-0 y + 2048, each modulo 4096.
constexpr std::uint32_t PackOrigin(Origin origin) {
  return (static_cast<std::uint32_t>(origin.x + 2048) & 0xFFF) << 12 |
         (static_cast<std::uint32_t>(origin.y + 2048) & 0xFFF);
}

constexpr Origin UnpackOrigin(std::uint32_t packed) {
  return {static_cast<int>(packed >> 12 & 0xFFF) - 2048, static_cast<int>(packed & 0xFFF) - 2048};
}

// The word of a point at (x, y), or nothing when an offset from the origin lies outside 0..2047.
// Bits 31-21 x offset, 20-10 y offset, 9-8 type, 7-0 direction.
constexpr std::optional<std::uint32_t> PackPointWord(Origin origin, int x, int y, int type,
                                                     int direction) {
  const int dx = x - origin.x;
  const int dy = y - origin.y;
  if (dx < 0 || dx > kOffsetMax || dy < 0 || dy > kOffsetMax) return std::nullopt;
  return static_cast<std::uint32_t>(dx) << 21 | static_cast<std::uint32_t>(dy) << 10 |
         (static_cast<std::uint32_t>(type) & 3) << 8 |
         (static_cast<std::uint32_t>(direction) & 0xFF);
}

struct PointWord {
  int x;
  int y;
  int type;       // the 2-bit field as stored
  int direction;  // 0..239: a stored 240..255 is taken modulo 240
};

constexpr PointWord UnpackPointWord(Origin origin, std::uint32_t word) {
  return {static_cast<int>(word >> 21) + origin.x, static_cast<int>(word >> 10 & 0x7FF) + origin.y,
          static_cast<int>(word >> 8 & 3), static_cast<int>(word & 0xFF) % kDirectionsPerTurn};
}

struct RecordHeader {
  int flags;
  int imageQuality;
  Origin origin;
  int minutiaCount;
};

inline RecordHeader ReadRecordHeader(ByteReader& reader) {
  RecordHeader header{};
  header.flags = reader.Get();
  header.imageQuality = reader.Get();
  header.origin = UnpackOrigin(reader.Get24());
  header.minutiaCount = static_cast<int>(reader.Get16());
  return header;
}

}  // namespace fp
