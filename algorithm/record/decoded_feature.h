#pragma once
// The in-memory feature: what extraction fills, the record codec writes and reads, and the
// matcher and the template merge work on. Coordinates are pixels of the 500-dpi working image;
// minutia and singular-point directions are 0..239 in 1.5-degree units (240 to a circle).

#include <cstdint>

namespace fp {

// Minutia and singular-point directions to a full circle.
inline constexpr int kDirectionsPerTurn = 240;
inline constexpr int kMaxMinutiae = 1024;
inline constexpr int kMaxSingularPoints = 64;
// The orientation map has at most this many 16 x 16 blocks across and down.
inline constexpr int kMaxMapSide = 128;
inline constexpr int kMapBlockSize = 16;

// Orientation map cells: 0..119 a ridge orientation (1.5-degree units over a half turn).
inline constexpr std::uint8_t kMapUndefined = 127;
inline constexpr std::uint8_t kMapBackground = 255;

// Minutia type bits.
inline constexpr int kMinutiaBifurcation = 1;   // clear: ridge ending
inline constexpr int kMinutiaNearSingular = 2;  // set by the record extension only

// Minutia quality 0..254; this value for none.
inline constexpr int kNoQuality = -1;

// Singular point kinds in memory.
inline constexpr int kSingularOther = 0;
inline constexpr int kSingularCore = 1;
inline constexpr int kSingularDoubleCore = 2;
inline constexpr int kSingularDelta = -1;

struct DecodedFeature {
  int imageQuality = 0;  // 0..255

  int minutiaCount = 0;  // 0..kMaxMinutiae
  int minutiaX[kMaxMinutiae] = {};
  int minutiaY[kMaxMinutiae] = {};
  int minutiaDirection[kMaxMinutiae] = {};
  int minutiaType[kMaxMinutiae] = {};     // kMinutiaBifurcation | kMinutiaNearSingular bits
  int minutiaQuality[kMaxMinutiae] = {};  // 0..254 or kNoQuality (extraction may also use 255)

  int singularCount = 0;  // 0..kMaxSingularPoints
  int singularX[kMaxSingularPoints] = {};
  int singularY[kMaxSingularPoints] = {};
  int singularDirection[kMaxSingularPoints] = {};
  int singularType[kMaxSingularPoints] = {};  // kSingularCore, ...

  // Block orientation map; 0 columns or rows means no map. Cell (row r, column c) covers the
  // pixels from (16c, 16r); only the first mapColumns of each row are used.
  int mapColumns = 0;
  int mapRows = 0;
  std::uint8_t map[kMaxMapSide][kMaxMapSide] = {};
};

}  // namespace fp
