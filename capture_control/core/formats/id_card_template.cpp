#include "capture_control/core/formats/id_card_template.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "capture_control/core/formats/format_codes.h"

namespace fp {
namespace {

constexpr std::uint8_t kFormatMark = 'C';
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kMinutiaeCountAt = 19;
constexpr std::size_t kSingularSlotsAt = 22;
constexpr std::size_t kSingularSlots = 3;
constexpr std::size_t kMinutiaeAt = 31;
constexpr int kMaxMinutiaeRead = 120;
constexpr std::size_t kMaxMinutiaWords = 80;
constexpr std::size_t kMaxSingularWords = 8;
constexpr int kStepsPerTurn = 240;
constexpr int kMaxOffset = 2048;
constexpr std::uint8_t kSingularPresent = 2;
constexpr std::uint32_t kSingularWordFlag = 1u << 8;

struct Point {
  int x = 0;
  int y = 0;
  int angle = 0;  // 240 steps a turn
};

struct CardPoints {
  std::uint8_t copied[3] = {};  // input bytes 2, 5 and 6
  int minutiaeRead = 0;
  std::vector<Point> minutiae;
  std::vector<Point> singular;
};

// Card bytes past the end of the given ones read as 0.
class CardBytes {
 public:
  explicit CardBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  std::uint8_t operator[](std::size_t at) const { return at < m_bytes.size() ? m_bytes[at] : 0; }
  std::uint32_t Word(std::size_t at) const {
    return (*this)[at] | (*this)[at + 1] << 8 | (*this)[at + 2] << 16 |
           static_cast<std::uint32_t>((*this)[at + 3]) << 24;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
};

// Degrees counted one way into 240 steps counted the other way. From 360 degrees on the result
// is below 1; only its low 8 bits are written.
int ConvertAngle(int degrees) {
  const int steps = (4 * degrees + 3) / 6;  // degrees * 2/3 to the nearest integer, halves up
  return steps == 0 ? 0 : kStepsPerTurn - steps;
}

int ParseIdCardTemplate(CardBytes card, CardPoints& points) {
  if (card[0] != kFormatMark) return kIdCardBadMark;
  if (card[4] != kFormatVersion) return kIdCardBadVersion;
  points.copied[0] = card[2];
  points.copied[1] = card[5];
  points.copied[2] = card[6];
  const int count = card[kMinutiaeCountAt];
  if (count == 0) return kIdCardNoMinutiae;
  points.minutiaeRead = std::min(count, kMaxMinutiaeRead);

  for (std::size_t s = 0; s < kSingularSlots; ++s) {
    const std::size_t at = kSingularSlotsAt + 3 * s;
    const int x = card[at];
    const int y = card[at + 1] | (card[at + 2] & 1) << 8;
    if (x != 0 || y != 0) points.singular.push_back({x, y, 0});
  }
  for (int i = 0; i < points.minutiaeRead; ++i) {
    const std::uint32_t word = card.Word(kMinutiaeAt + 4 * static_cast<std::size_t>(i));
    const int x = static_cast<int>(word & 0xFF);
    const int y = static_cast<int>((word >> 8 & 0xFF) | (word >> 24 & 1) << 8);
    const int degrees = static_cast<int>((word >> 16 & 0xFF) | (word >> 25 & 1) << 8);
    points.minutiae.push_back({x, y, ConvertAngle(degrees)});
  }
  return kIdCardConverted;
}

void PutWord(std::vector<std::uint8_t>& block, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) {
    block.push_back(static_cast<std::uint8_t>(word >> shift));
  }
}

// The word of a point at (dx, dy) from the origin, or nothing outside the block's range.
std::optional<std::uint32_t> OffsetWord(const Point& p, int x0, int y0) {
  const int dx = p.x - x0, dy = p.y - y0;
  if (dx < 0 || dx > kMaxOffset || dy < 0 || dy > kMaxOffset) return std::nullopt;
  const auto ux = static_cast<std::uint32_t>(dx), uy = static_cast<std::uint32_t>(dy);
  return (ux & 0x7FF) << 21 | (uy & 0x7FF) << 10;
}

std::vector<std::uint8_t> BuildIdCardBlock(const CardPoints& points) {
  int x0 = INT32_MAX, y0 = INT32_MAX;
  for (const auto* list : {&points.minutiae, &points.singular}) {
    for (const Point& p : *list) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
    }
  }
  x0 = std::clamp(x0, -kMaxOffset, kMaxOffset - 1);
  y0 = std::clamp(y0, -kMaxOffset, kMaxOffset - 1);

  const bool withSingular = !points.singular.empty();
  std::vector<std::uint8_t> block = {withSingular ? kSingularPresent : std::uint8_t{0}, 0};
  const std::uint32_t origin = static_cast<std::uint32_t>((x0 - kMaxOffset) & 0xFFF) << 12 |
                               static_cast<std::uint32_t>((y0 - kMaxOffset) & 0xFFF);
  for (int shift = 0; shift < 24; shift += 8) {
    block.push_back(static_cast<std::uint8_t>(origin >> shift));
  }

  std::vector<std::uint32_t> words;
  for (const Point& p : points.minutiae) {
    if (words.size() == kMaxMinutiaWords) break;
    if (const auto word = OffsetWord(p, x0, y0)) {
      words.push_back(*word | (static_cast<std::uint32_t>(p.angle) & 0xFF));
    }
  }
  block.push_back(static_cast<std::uint8_t>(words.size()));
  block.push_back(static_cast<std::uint8_t>(words.size() >> 8));
  for (const std::uint32_t word : words) PutWord(block, word);

  if (withSingular) {
    words.clear();
    for (const Point& p : points.singular) {
      if (words.size() == kMaxSingularWords) break;
      if (const auto word = OffsetWord(p, x0, y0)) words.push_back(*word | kSingularWordFlag);
    }
    block.push_back(static_cast<std::uint8_t>(words.size()));
    for (const std::uint32_t word : words) PutWord(block, word);
  }
  return block;
}

void WriteIdCardRecord(const CardPoints& points, std::span<const std::uint8_t> block,
                       std::span<std::uint8_t, kIdCardRecordSize> record) {
  std::fill(record.begin(), record.end(), 0);
  const std::uint8_t header[] = {
      'A', 'U', 'F', 0x12, 0x11, 0x20, points.copied[0], points.copied[1], points.copied[2]};
  std::copy(std::begin(header), std::end(header), record.begin());
  std::fill(record.begin() + 9, record.begin() + 39, 0xFF);
  record[39] = static_cast<std::uint8_t>(points.minutiaeRead);
  record[40] = static_cast<std::uint8_t>(points.singular.size());
  record[41] = static_cast<std::uint8_t>(block.size() >> 8);
  record[42] = static_cast<std::uint8_t>(block.size());
  std::copy(block.begin(), block.end(), record.begin() + kIdCardBlockOffset);
  record[kIdCardRecordSize - 1] = Crc8(record.first(kIdCardRecordSize - 1));
}

constexpr std::array<std::uint8_t, 256> MakeCrcTable() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    unsigned crc = static_cast<unsigned>(i);
    for (int bit = 0; bit < 8; ++bit) crc = ((crc & 0x80) ? (crc << 1) ^ 0xD5 : crc << 1) & 0xFF;
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint8_t Crc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t crc = 0;
  for (const std::uint8_t b : bytes) crc = kCrcTable[crc ^ b];
  return crc;
}

int ConvertIdCardTemplate(std::span<const std::uint8_t> cardTemplate,
                          std::span<std::uint8_t, kIdCardRecordSize> record) {
  CardPoints points;
  const int result = ParseIdCardTemplate(CardBytes(cardTemplate), points);
  if (result != kIdCardConverted) return result;
  WriteIdCardRecord(points, BuildIdCardBlock(points), record);
  return kIdCardConverted;
}

}  // namespace fp
