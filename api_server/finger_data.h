// The server's reader of finger data blocks in hex form: a count byte (1 to 10), then per
// finger a position byte, a type byte (1 or 3 with data, 2 marked only) and, with data, a
// 16-bit little-endian length and that many bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fp::api {

class CParseFingerData {
 public:
  static constexpr int kParsed = 0;
  static constexpr int kTooShort = 1;
  static constexpr int kBadCount = 2;
  static constexpr int kBadType = 4;
  static constexpr std::uint8_t kOutside = 255;

  struct Entry {
    std::uint8_t position = 0;
    std::uint8_t type = 0;
    std::uint16_t length = 0;
    std::string dataHex;  // upper case, twice `length` characters
  };

  void SetText(std::string_view hexText) { text_ = hexText; }
  // Every entry must be complete; characters after the last one are ignored.
  int Parse();

  std::size_t Count() const { return entries_.size(); }
  std::uint8_t Position(std::size_t i) const {
    return i < Count() ? entries_[i].position : kOutside;
  }
  std::uint8_t Type(std::size_t i) const { return i < Count() ? entries_[i].type : kOutside; }
  std::string_view Data(std::size_t i) const {
    return i < Count() ? std::string_view(entries_[i].dataHex) : std::string_view();
  }

 private:
  std::string text_;
  std::vector<Entry> entries_;
};

// The fingers of a block as three '#'-joined texts: position names, types, data texts.
struct FingerDataList {
  std::string positions;
  std::string types;
  std::string data;
  short count = 0;
};

// Lists a hex block: kErrRecordBounds for a length below 6, odd or above 100000; kErrHex for
// a text that is not hex; kErrRecordMissing when it does not parse. Else the finger count.
short ListFingerData(std::string_view text, FingerDataList& list);

// The best score of `featureHex` against every data finger of a block, 0 when none gives
// more: kErrHex for a text below 50 characters, odd or not hex; kErrRecordMissing when the
// block does not parse. `verifyHex` compares two hex records as the hex entry does.
short BestFingerScore(std::string_view blockText, std::string_view featureText,
                      const std::function<short(std::string_view, std::string_view)>& verifyHex);

}  // namespace fp::api
