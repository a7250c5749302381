// The exported calls: argument checks and size queries around the GCM record cipher.
#define SORVAXA_BUILDING
#include "support/sorvaxa/sorvaxa.h"

#include "support/sorvaxa/gcm_cipher.h"

#include <cstring>

namespace fp::sorvaxa {
namespace {

enum class Direction { kSeal, kOpen };

bool UsableText(const char* text) { return text != nullptr && text[0] != '\0'; }

int Run(Direction direction, const unsigned char* input, int inputLength, unsigned char* output,
        int* outputLength, const char* keyText, const char* ivText) {
  if (outputLength == nullptr || inputLength < 0 || (input == nullptr && inputLength > 0) ||
      std::size_t(inputLength) > kMaxInputSize + kRecordOverhead || !UsableText(keyText) ||
      !UsableText(ivText))
    return SORVAXA_ERR_ARGUMENT;
  const std::size_t length = std::size_t(inputLength);
  if (direction == Direction::kOpen && length < kRecordOverhead) {
    if (output == nullptr) *outputLength = 0;
    return output == nullptr ? 0 : SORVAXA_ERR_AUTH;
  }
  if (direction == Direction::kSeal && length > kMaxInputSize) return SORVAXA_ERR_ARGUMENT;
  const std::size_t room =
      direction == Direction::kSeal ? length + kRecordOverhead : length - kRecordOverhead;
  if (output == nullptr) {
    *outputLength = int(room);
    return 0;
  }
  if (*outputLength < 0 || std::size_t(*outputLength) < room) return SORVAXA_ERR_ROOM;

  const std::span<const std::uint8_t> in(input, length);
  const std::span<std::uint8_t> out(output, room);
  const CipherStatus status = direction == Direction::kSeal ? SealRecord(in, keyText, ivText, out)
                                                            : OpenRecord(in, keyText, ivText, out);
  switch (status) {
    case CipherStatus::kOk:
      *outputLength = int(room);
      return int(room);
    case CipherStatus::kAuthFailed:
      return SORVAXA_ERR_AUTH;
    case CipherStatus::kProviderFailed:
      break;
  }
  std::memset(output, 0, room);
  return SORVAXA_ERR_PROVIDER;
}

// No exception leaves the library.
int Guarded(Direction direction, const unsigned char* input, int inputLength, unsigned char* output,
            int* outputLength, const char* keyText, const char* ivText) {
  try {
    return Run(direction, input, inputLength, output, outputLength, keyText, ivText);
  } catch (...) {
    return SORVAXA_ERR_PROVIDER;
  }
}

}  // namespace
}  // namespace fp::sorvaxa

extern "C" int __stdcall AESEncrypt(const unsigned char* input, int inputLength,
                                    unsigned char* output, int* outputLength, const char* keyText,
                                    const char* ivText) {
  return fp::sorvaxa::Guarded(fp::sorvaxa::Direction::kSeal, input, inputLength, output,
                              outputLength, keyText, ivText);
}

extern "C" int __stdcall AESDecode(const unsigned char* input, int inputLength,
                                   unsigned char* output, int* outputLength, const char* keyText,
                                   const char* ivText) {
  return fp::sorvaxa::Guarded(fp::sorvaxa::Direction::kOpen, input, inputLength, output,
                              outputLength, keyText, ivText);
}
