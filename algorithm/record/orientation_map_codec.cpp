/*
 * Packs a grid of block orientations into a short run of code bytes and unpacks it again, row by
 * row. Both directions carry a running value, which is the last orientation coded or a marker for
 * "none yet", and they must change it at the same points, since repeats and deltas are meaningless
 * without it. The map encoder deals with background and odd cells itself and hands each stretch of
 * plain orientations to the row encoder, which writes into the rest of the same buffer. Decoding
 * stops by itself at the last row, so the block carries no length.
 */
#include "algorithm/record/orientation_map_codec.h"

#include <algorithm>
#include <cstddef>

#include "algorithm/record/byte_stream.h"
#include "algorithm/record/status_codes.h"

namespace fp {
namespace {

constexpr int kRowStart = 126;  // running value at the start of every row
constexpr std::uint8_t kLiteralBackground = 126;
constexpr std::uint8_t kLiteralUndefined = 127;
constexpr int kOrientationLimit = 120;  // orientations are below this

constexpr std::uint8_t kRepeat = 0x80;
constexpr std::uint8_t kDeltas = 0xA0;
constexpr std::uint8_t kBackgroundRun = 0xC0;  // alone: rest of the row
constexpr std::uint8_t kEmptyRows = 0xE0;      // alone: rest of the map
constexpr std::uint8_t kCodeKind = 0xE0;
constexpr std::uint8_t kCodeCount = 0x1F;
constexpr int kMostPerCode = 32;

constexpr int kDeltaMin = -8;
constexpr int kDeltaMax = 7;
constexpr int kDeltaBias = 8;

// Brings an orientation difference into -60..59.
int HalfTurnDifference(int d) {
  // Orientations repeat after 120, so going from 118 to 2 is a step of +4 rather than -116, small
  // enough for a 4-bit delta.
  if (d >= 60) return d - 120;
  if (d < -60) return d + 120;
  return d;
}

// Brings a running value plus a delta into 0..119.
int WrapOrientation(int v) {
  // One correction is enough because a delta moves the value by at most 8: 118 + 4 gives 122,
  // stored as 2.
  if (v < 0) return v + 120;
  if (v >= 120) return v - 120;
  return v;
}

bool RowIsEmpty(const std::uint8_t* row, int columns) {
  return std::all_of(row, row + columns, [](std::uint8_t cell) { return cell == kMapBackground; });
}

std::uint8_t LiteralFor(std::uint8_t cell) {
  if (cell == kMapBackground) return kLiteralBackground;
  if (cell > kOrientationLimit) return kLiteralUndefined;
  return cell;
}

}  // namespace

int EncodeOrientationRow(int& running, std::span<const std::uint8_t> stretch,
                         std::span<std::uint8_t> out) {
  ByteWriter writer(out);
  const std::size_t n = stretch.size();
  std::size_t p = 0;
  while (p < n) {
    // A running value of 120 or more is no orientation, so there is nothing to repeat or to add a
    // delta to, and the next cell goes out whole.
    if (running >= kOrientationLimit) {
      writer.Put(stretch[p]);
      running = stretch[p++];
      continue;
    }
    std::size_t same = 0;
    while (p + same < n && stretch[p + same] == running) ++same;
    // A full code leaves the running value as it is, so a longer run carries on in the next pass:
    // 70 equal cells become 32, 32 and 6.
    if (same > static_cast<std::size_t>(kMostPerCode)) {
      writer.Put(kRepeat | kCodeCount);
      p += kMostPerCode;
      continue;
    }
    if (same >= 2) {
      writer.Put(static_cast<std::uint8_t>(kRepeat | (same - 1)));
      p += same;
      continue;
    }
    int deltas[2 * kMostPerCode];
    std::size_t count = 0;
    int previous = running;
    // Each delta is taken from the cell before it, because the decoder adds them up one after
    // another. The scan ends at the first step outside -8..7.
    while (p + count < n && count < std::size(deltas)) {
      const int d = HalfTurnDifference(stretch[p + count] - previous);
      if (d < kDeltaMin || d > kDeltaMax) break;
      deltas[count] = d;
      previous = stretch[p + count];
      ++count;
    }
    const std::size_t pairs = count / 2;
    // One pair would cost two bytes for two cells, no better than two literals, so deltas begin at
    // four cells. The literal covers a single cell and the scan is tried again behind it.
    if (pairs < 2) {
      writer.Put(stretch[p]);
      running = stretch[p++];
      continue;
    }
    writer.Put(static_cast<std::uint8_t>(kDeltas | (pairs - 1)));
    for (std::size_t i = 0; i < pairs; ++i) {
      writer.Put(static_cast<std::uint8_t>((deltas[2 * i] + kDeltaBias) << 4 |
                                           (deltas[2 * i + 1] + kDeltaBias)));
    }
    // With an odd count the last delta is dropped and its cell left to the next pass, so the
    // running value has to come from the last cell really written.
    p += 2 * pairs;
    running = stretch[p - 1];
  }
  return writer.failed() ? kStatusRecordTooLarge : static_cast<int>(writer.position());
}

int EncodeOrientationMap(int columns, int rows,
                         const std::uint8_t (&cells)[kMaxMapSide][kMaxMapSide],
                         std::span<std::uint8_t> out) {
  columns = std::clamp(columns, 0, kMaxMapSide);
  rows = std::clamp(rows, 0, kMaxMapSide);
  ByteWriter writer(out);
  writer.Put(static_cast<std::uint8_t>(columns - 1));
  writer.Put(static_cast<std::uint8_t>(rows - 1));
  int row = 0;
  while (row < rows) {
    const std::uint8_t* line = cells[row];
    int running = kRowStart;
    int column = 0;
    int nextRow = row + 1;
    while (column < columns) {
      int background = 0;
      while (column + background < columns && line[column + background] == kMapBackground) {
        ++background;
      }
      // Background up to the end of the row is merged with the empty rows below it. If row 4 ends
      // this way, rows 5 to 7 are empty and row 8 is not, skipped is 3, the byte is 0xE3 and row 8
      // is coded next.
      if (background > 0 && column + background == columns) {
        int content = row + 1;
        while (content < rows && RowIsEmpty(cells[content], columns)) ++content;
        if (content >= rows) {
          writer.Put(kEmptyRows);
          return writer.failed() ? kStatusRecordTooLarge : static_cast<int>(writer.position());
        }
        if (content == row + 1) {
          writer.Put(kBackgroundRun);
        } else {
          // The count field holds 31 at most. A longer gap goes on from the next empty row, which
          // is then coded as background from its first column.
          const int skipped = std::min(content - row - 1, static_cast<int>(kCodeCount));
          writer.Put(static_cast<std::uint8_t>(kEmptyRows | skipped));
          nextRow = row + skipped + 1;
        }
        break;
      }
      // A run needs two cells, since a count field of 0 in this code already means the rest of the
      // row. The running value is reset just as the decoder resets it, so the next orientation is
      // a literal.
      if (background >= 2) {
        const int run = std::min(background, kMostPerCode);
        writer.Put(static_cast<std::uint8_t>(kBackgroundRun | (run - 1)));
        column += run;
        running = kRowStart;
        continue;
      }
      int stretch = 0;
      while (column + stretch < columns && line[column + stretch] < kOrientationLimit) ++stretch;
      // The literal written here is 120 or more, so as the running value it also forces the next
      // orientation to be a literal.
      if (stretch == 0) {
        const std::uint8_t literal = LiteralFor(line[column++]);
        writer.Put(literal);
        running = literal;
        continue;
      }
      const int written = EncodeOrientationRow(
          running, std::span<const std::uint8_t>(line + column, static_cast<std::size_t>(stretch)),
          writer.Rest());
      if (written < 0) return kStatusRecordTooLarge;
      writer.Advance(static_cast<std::size_t>(written));
      column += stretch;
    }
    row = nextRow;
  }
  return writer.failed() ? kStatusRecordTooLarge : static_cast<int>(writer.position());
}

int DecodeOrientationMap(std::span<const std::uint8_t> block, int& columns, int& rows,
                         std::uint8_t (&cells)[kMaxMapSide][kMaxMapSide]) {
  // With every cell set to background first, the background codes only have to move the position.
  // The sides stay 0 until the whole block has been read, though after a failure cells may hold
  // some rows.
  for (auto& line : cells) std::fill(std::begin(line), std::end(line), kMapBackground);
  columns = 0;
  rows = 0;
  ByteReader reader(block);
  const int mapColumns = reader.Get() + 1;
  const int mapRows = reader.Get() + 1;
  if (reader.failed() || mapColumns > kMaxMapSide || mapRows > kMaxMapSide) {
    return kStatusMalformedRecord;
  }
  int row = 0;
  while (row < mapRows) {
    std::uint8_t* line = cells[row];
    int running = kRowStart;
    int column = 0;
    int nextRow = row + 1;
    while (column < mapColumns) {
      const std::uint8_t code = reader.Get();
      if (reader.failed()) return kStatusMalformedRecord;
      const int count = code & kCodeCount;
      if (code < kRepeat) {
        line[column++] = code == kLiteralBackground ? kMapBackground : code;
        running = code;
      } else if ((code & kCodeKind) == kRepeat) {
        // Runs that overshoot the row are cut at its end.
        for (int i = 0; i <= count && column < mapColumns; ++i) {
          line[column++] = static_cast<std::uint8_t>(running);
        }
      } else if ((code & kCodeKind) == kDeltas) {
        // All the pair bytes are read even if the row fills up before the last one, so that the
        // next code is taken from the right place.
        for (int i = 0; i <= count; ++i) {
          const std::uint8_t pair = reader.Get();
          for (const int nibble : {pair >> 4, pair & 0x0F}) {
            running = WrapOrientation(running + nibble - kDeltaBias);
            if (column < mapColumns) line[column++] = static_cast<std::uint8_t>(running);
          }
        }
        if (reader.failed()) return kStatusMalformedRecord;
      } else if (code == kBackgroundRun) {
        break;
      } else if ((code & kCodeKind) == kBackgroundRun) {
        column = std::min(column + count + 1, mapColumns);
        running = kRowStart;
      } else if (code == kEmptyRows) {
        nextRow = mapRows;
        break;
      } else {
        // The sum may pass mapRows; the outer loop then ends and no cell beyond the last row is
        // written.
        nextRow = row + count + 1;
        break;
      }
    }
    row = nextRow;
  }
  columns = mapColumns;
  rows = mapRows;
  return static_cast<int>(reader.position());
}

}  // namespace fp
