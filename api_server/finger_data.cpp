#include "api_server/finger_data.h"

#include "api_server/result_codes.h"
#include "api_server/verify_input.h"
#include "common/finger_codes.h"
#include "common/hex.h"

#include <array>

namespace fp::api {
namespace {

constexpr std::size_t kMinListText = 6;
constexpr std::size_t kMaxListText = 100000;
constexpr std::size_t kMinBlockText = 50;
constexpr std::uint8_t kMarkedOnly = 2;

template <std::size_t N>
std::array<std::uint8_t, N> HexBytes(std::string_view text) {
  std::array<std::uint8_t, N> bytes{};
  HexDecode(text.substr(0, 2 * N), bytes);
  return bytes;
}

void AppendItem(std::string& joined, std::string_view item, bool first) {
  if (!first) joined += '#';
  joined += item;
}

}  // namespace

int CParseFingerData::Parse() {
  entries_.clear();
  if (text_.size() <= 1) return kTooShort;
  const std::uint8_t count = HexBytes<1>(text_)[0];
  if (count == 0 || count > 10) return kBadCount;
  std::string_view rest = std::string_view(text_).substr(2);
  for (int i = 0; i < count; ++i) {
    if (rest.size() < 4) return kTooShort;
    const auto head = HexBytes<2>(rest);
    Entry entry{head[0], head[1], 0, {}};
    if (entry.type == 1 || entry.type == 3) {
      if (rest.size() < 8) return kTooShort;
      const auto length = HexBytes<2>(rest.substr(4));
      entry.length = std::uint16_t(length[0] | length[1] << 8);
      const std::size_t used = 8 + 2 * std::size_t(entry.length);
      if (rest.size() < used) return kTooShort;
      entry.dataHex = rest.substr(8, used - 8);
      rest.remove_prefix(used);
    } else if (entry.type == kMarkedOnly) {
      rest.remove_prefix(4);
    } else {
      return kBadType;
    }
    entries_.push_back(std::move(entry));
  }
  return kParsed;
}

short ListFingerData(std::string_view text, FingerDataList& list) {
  list = {};
  if (text.size() < kMinListText || text.size() % 2 != 0 || text.size() > kMaxListText)
    return kErrRecordBounds;
  const std::string prepared = PrepareHexText(text);
  if (!IsUpperHexText(prepared)) return kErrHex;
  CParseFingerData parser;
  parser.SetText(prepared);
  if (parser.Parse() != CParseFingerData::kParsed) return kErrRecordMissing;
  for (std::size_t i = 0; i < parser.Count(); ++i) {
    AppendItem(list.positions, FingerCodeText(int(parser.Position(i)) - 1), i == 0);
    AppendItem(list.types, std::to_string(parser.Type(i)), i == 0);
    AppendItem(list.data, parser.Data(i), i == 0);
  }
  list.count = short(parser.Count());
  return list.count;
}

short BestFingerScore(std::string_view blockText, std::string_view featureText,
                      const std::function<short(std::string_view, std::string_view)>& verifyHex) {
  for (const std::string_view text : {blockText, featureText}) {
    if (text.size() < kMinBlockText || text.size() % 2 != 0) return kErrHex;
  }
  const std::string block = PrepareHexText(blockText);
  const std::string feature = PrepareHexText(featureText);
  if (!IsUpperHexText(block) || !IsUpperHexText(feature)) return kErrHex;
  CParseFingerData parser;
  parser.SetText(block);
  if (parser.Parse() != CParseFingerData::kParsed) return kErrRecordMissing;
  short best = 0;
  for (std::size_t i = 0; i < parser.Count(); ++i) {
    if (parser.Type(i) == kMarkedOnly) continue;
    const short score = verifyHex(parser.Data(i), feature);
    if (score > best) best = score;
  }
  return best;
}

}  // namespace fp::api
