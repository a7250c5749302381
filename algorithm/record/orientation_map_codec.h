#pragma once
// Run-length coding of the block orientation map. Byte 0 holds columns - 1 and byte 1 rows - 1;
// then each row, top to bottom, as code bytes against a running value that starts at 126:
//   0x00..0x7F literal (126 stands for background)   0x80|n  n + 1 repeats of the running value
//   0xA0|n  n + 1 bytes of two 4-bit deltas each        0xC0|n  n + 1 background cells (n >= 1)
//   0xC0    rest of the row background                  0xE0|n  and n more rows (n >= 1)
//   0xE0    rest of the map background
// A row also ends when its last column is filled.

#include <cstdint>
#include <span>

#include "algorithm/record/decoded_feature.h"

namespace fp {

// Writes the map block (columns and rows clamped to 1..128) at the start of `out`. Returns the
// number of bytes written, or kStatusRecordTooLarge when it would not fit.
int EncodeOrientationMap(int columns, int rows,
                         const std::uint8_t (&cells)[kMaxMapSide][kMaxMapSide],
                         std::span<std::uint8_t> out);

// Codes a stretch of orientations (each below 120) of one row against the running value, which
// is updated. Returns the number of bytes written, or kStatusRecordTooLarge.
int EncodeOrientationRow(int& running, std::span<const std::uint8_t> stretch,
                         std::span<std::uint8_t> out);

// Reads a map block; every cell not coded is background. Returns the number of bytes read, or
// kStatusMalformedRecord when the block is cut off or exceeds 128 blocks a side.
int DecodeOrientationMap(std::span<const std::uint8_t> block, int& columns, int& rows,
                         std::uint8_t (&cells)[kMaxMapSide][kMaxMapSide]);

}  // namespace fp
