// CFPAPICtrl: verification, finger data and the encodings.
#include "api_server/fpapi_ctrl.h"

#include "algorithm/fp_algorithm.h"
#include "api_server/algorithm_engine.h"
#include "api_server/bstr_texts.h"
#include "api_server/finger_data.h"
#include "api_server/record_forms.h"
#include "api_server/result_codes.h"
#include "api_server/verify_input.h"
#include "common/base64.h"

namespace fp::api {
namespace {

constexpr ULONG kMaxEncodedBytes = 64u << 20;

// A record passed as a bare pointer: a cipher record spans its length field, a plain record
// is measured by the reader, which reads no further than its content and never past a holder.
std::span<const std::uint8_t> RecordAt(const BYTE* bytes) {
  const std::span<const std::uint8_t> head(bytes, 4);
  if (!IsCipherRecord(head)) return std::span(bytes, kRecordRoom);
  const std::int32_t c = std::int32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
  if (c < kMinCipherLength || c > kMaxCipherLength) return head;
  return std::span(bytes, 4 + std::size_t(c));
}

}  // namespace

short CFPAPICtrl::MatchPrepared(std::span<const std::uint8_t> first,
                                std::span<const std::uint8_t> second) {
  MatchPair pair;
  const SorvaxaCipher cipher(keyring_.Texts());
  const short prepared = PrepareMatch(first, second, cipher, MeasureRecord, pair);
  if (prepared != kOk) return prepared;
  return pipeline_.WithEngine([&](CaptureEngine* engine) {
    return engine ? short(engine->Match(pair.first, pair.second)) : short(FPALG_MATCH_FAILED);
  });
}

HRESULT CFPAPICtrl::Verify(BYTE* feature1, BYTE* feature2, SHORT* similarity) {
  return Guarded([&] {
    short code = kErrRecordMissing;
    if (feature1 && feature2) code = MatchPrepared(RecordAt(feature1), RecordAt(feature2));
    if (similarity) *similarity = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::VerifyWithBase64String(BSTR first, BSTR second, SHORT* similarity) {
  return Guarded([&] {
    const auto a = AnsiText(first);
    const auto b = AnsiText(second);
    short code = kErrNoMemory;
    if (a && b) {
      std::vector<std::uint8_t> bytesA, bytesB;
      code = DecodeBase64Record(*a, bytesA);
      if (code == kOk) code = DecodeBase64Record(*b, bytesB);
      if (code == kOk) code = MatchPrepared(bytesA, bytesB);
    }
    if (similarity) *similarity = code;
    return S_OK;
  });
}

short CFPAPICtrl::VerifyHexTexts(std::string_view first, std::string_view second) {
  if (first.empty() && second.empty()) return kErrHex;
  std::vector<std::uint8_t> a, b;
  short code = DecodeHexRecord(PrepareHexText(first), a);
  if (code == kOk) code = DecodeHexRecord(PrepareHexText(second), b);
  return code == kOk ? MatchPrepared(a, b) : code;
}

HRESULT CFPAPICtrl::VerifyWithHexString(BSTR first, BSTR second, SHORT* similarity) {
  return Guarded([&] {
    const auto a = AnsiText(first);
    const auto b = AnsiText(second);
    const short code = a && b ? VerifyHexTexts(*a, *b) : kErrNoMemory;
    if (similarity) *similarity = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::VerifyWithHexOcxTemplate(BSTR block, BSTR feature, SHORT* similarity) {
  return Guarded([&] {
    const auto blockText = AnsiText(block);
    const auto featureText = AnsiText(feature);
    short code = kErrNoMemory;
    if (blockText && featureText) {
      code = BestFingerScore(
          *blockText, *featureText,
          [this](std::string_view data, std::string_view f) { return VerifyHexTexts(data, f); });
    }
    if (similarity) *similarity = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::ParseOcxTemplate(BSTR block, BSTR* positions, BSTR* types, BSTR* data,
                                     SHORT* count) {
  return Guarded([&] {
    const auto text = AnsiText(block);
    FingerDataList list;
    const short code = text ? ListFingerData(*text, list) : kErrNoMemory;
    if (positions) *positions = NewBstrFromAnsi(list.positions);
    if (types) *types = NewBstrFromAnsi(list.types);
    if (data) *data = NewBstrFromAnsi(list.data);
    if (count) *count = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::SetEnParameter(BSTR key, BSTR iv) {
  return Guarded([&] {
    keyring_.Replace(SecretFromBstr(key), SecretFromBstr(iv));
    return S_OK;
  });
}

HRESULT CFPAPICtrl::ByteArrayToBase64String(BYTE* bytes, ULONG length, BSTR* text) {
  return Guarded([&] {
    if (!text) return E_POINTER;
    std::string encoded;
    if (bytes && length > 0 && length <= kMaxEncodedBytes)
      encoded = Base64Encode(std::span<const std::uint8_t>(bytes, length));
    *text = NewBstrFromAnsi(encoded);
    return S_OK;
  });
}

}  // namespace fp::api
