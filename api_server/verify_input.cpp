#include "api_server/verify_input.h"

#include "api_server/record_forms.h"
#include "api_server/result_codes.h"
#include "common/base64.h"
#include "common/hex.h"
#include "common/text.h"

#include <new>

namespace fp::api {
namespace {

short PlainRecord(std::span<const std::uint8_t> record, const RecordMeasure& measure,
                  std::vector<std::uint8_t>& out) {
  const auto matched = WithoutAidPrefix(record);
  const auto length = measure(matched);
  if (!length || *length > matched.size()) return kErrRecordBounds;
  out.assign(matched.begin(), matched.begin() + std::ptrdiff_t(*length));
  return kOk;
}

short OpenedRecord(std::span<const std::uint8_t> record, const RecordCipher& cipher,
                   const RecordMeasure& measure, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> inner;
  const short code = OpenCipherRecord(cipher, record, inner);
  if (code != kOk) return code;
  return PlainRecord(inner, measure, out);
}

}  // namespace

short PrepareMatch(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                   const RecordCipher& cipher, const RecordMeasure& measure, MatchPair& pair) {
  try {
    const bool firstCipher = IsCipherRecord(first);
    const bool secondCipher = IsCipherRecord(second);
    if ((firstCipher && SealedBlock(first).empty()) ||
        (secondCipher && SealedBlock(second).empty()))
      return kErrRecordBounds;
    const short code = firstCipher ? OpenedRecord(first, cipher, measure, pair.first)
                                   : PlainRecord(first, measure, pair.first);
    if (code != kOk) return code;
    return secondCipher ? OpenedRecord(second, cipher, measure, pair.second)
                        : PlainRecord(second, measure, pair.second);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
}

short DecodeBase64Record(std::string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.size() > kMaxBase64RecordText) return kErrNoMemory;
  bytes.assign(Base64DecodedRoom(text.size()), 0);
  const int count = Base64DecodeInto(text, bytes);
  if (count < 0) return kErrBase64;
  bytes.resize(std::size_t(count));
  return kOk;
}

std::string PrepareHexText(std::string_view text) {
  std::string prepared(text);
  MakeUpperString(prepared);
  TrimLeftSpace(prepared);
  TrimRightSpace(prepared);
  return prepared;
}

short DecodeHexRecord(std::string_view preparedText, std::vector<std::uint8_t>& bytes) {
  if (!IsUpperHexText(preparedText)) return kErrHex;
  bytes.assign(preparedText.size() / 2, 0);
  HexDecode(preparedText, bytes);
  return kOk;
}

}  // namespace fp::api
