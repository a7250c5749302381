#include "api_server/record_forms.h"

#include "api_server/result_codes.h"

#include <algorithm>
#include <new>

namespace fp::api {
namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

void WriteU16(std::uint8_t* out, std::uint16_t value) {
  out[0] = std::uint8_t(value);
  out[1] = std::uint8_t(value >> 8);
}

}  // namespace

bool IsCipherRecord(std::span<const std::uint8_t> record) {
  return record.size() >= 4 && record[2] == 0 && record[3] == 0 && record[1] < 0x80;
}

std::span<const std::uint8_t> WithoutAidPrefix(std::span<const std::uint8_t> record) {
  if (record.size() >= kAidPrefixSize && record[0] == 'F' && record[1] == 'A')
    return record.subspan(kAidPrefixSize);
  return record;
}

std::vector<std::uint8_t> BuildEnvelope(std::int16_t deviceCode,
                                        std::span<const std::uint8_t> record) {
  std::vector<std::uint8_t> envelope(kEnvelopeHeaderSize + record.size(), 0);
  WriteU16(&envelope[0], std::uint16_t(deviceCode));
  WriteU16(&envelope[2], std::uint16_t(record.size()));
  std::copy(record.begin(), record.end(), envelope.begin() + kEnvelopeHeaderSize);
  return envelope;
}

std::optional<std::vector<std::uint8_t>> MakeCipherRecord(const RecordCipher& cipher,
                                                          std::int16_t deviceCode,
                                                          std::span<const std::uint8_t> record) {
  if (record.size() > kMaxEnvelopeRecord) return std::nullopt;
  const auto sealed = cipher.Seal(BuildEnvelope(deviceCode, record));
  if (!sealed || sealed->size() > std::size_t(kMaxCipherLength)) return std::nullopt;
  std::vector<std::uint8_t> out(4 + sealed->size());
  const std::uint32_t c = std::uint32_t(sealed->size());
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = std::uint8_t(c >> (8 * i));
  std::copy(sealed->begin(), sealed->end(), out.begin() + 4);
  return out;
}

std::span<const std::uint8_t> SealedBlock(std::span<const std::uint8_t> cipherRecord) {
  if (cipherRecord.size() < 4) return {};
  const std::int32_t c = std::int32_t(ReadU32(cipherRecord));
  if (c < kMinCipherLength || c > kMaxCipherLength || cipherRecord.size() - 4 < std::size_t(c))
    return {};
  return cipherRecord.subspan(4, std::size_t(c));
}

short OpenCipherRecord(const RecordCipher& cipher, std::span<const std::uint8_t> cipherRecord,
                       std::vector<std::uint8_t>& record) {
  const auto sealed = SealedBlock(cipherRecord);
  if (sealed.empty()) return kErrRecordBounds;
  try {
    const auto envelope = cipher.Open(sealed, kMaxOpenedEnvelope);
    if (!envelope || envelope->size() < kEnvelopeHeaderSize) return kErrRecordBounds;
    const std::size_t n = std::size_t((*envelope)[2]) | std::size_t((*envelope)[3]) << 8;
    if (n > kMaxEnvelopeRecord || kEnvelopeHeaderSize + n > envelope->size())
      return kErrRecordBounds;
    record.assign(envelope->begin() + kEnvelopeHeaderSize,
                  envelope->begin() + std::ptrdiff_t(kEnvelopeHeaderSize + n));
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  return kOk;
}

}  // namespace fp::api
