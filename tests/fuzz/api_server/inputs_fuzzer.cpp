// Feeds untrusted inputs to every decoder of the server's verification entries: base64 and hex
// record texts, plain and cipher records (with a stand-in cipher that opens what it sealed),
// envelopes whose fields lie, and finger data blocks.
#include "api_server/algorithm_engine.h"
#include "api_server/finger_data.h"
#include "api_server/record_forms.h"
#include "api_server/verify_input.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fp::api::RecordCipher;
using Bytes = std::vector<std::uint8_t>;

// Opens any block by stripping a 28-byte trailer, so that fuzzed envelopes reach the parser.
class PassThroughCipher : public RecordCipher {
 public:
  std::optional<Bytes> Seal(std::span<const std::uint8_t> plain) const override {
    Bytes sealed(plain.begin(), plain.end());
    sealed.resize(plain.size() + 28, 0);
    return sealed;
  }
  std::optional<Bytes> Open(std::span<const std::uint8_t> sealed,
                            std::size_t maxPlain) const override {
    if (sealed.size() < 28 || sealed.size() - 28 > maxPlain) return std::nullopt;
    return Bytes(sealed.begin(), sealed.end() - 28);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const PassThroughCipher cipher;
  const std::size_t split = 1 + data[0] % (size - 1);
  const std::span<const std::uint8_t> first(data + 1, split - 1);
  const std::span<const std::uint8_t> second(data + split, size - split);
  const std::string_view firstText(reinterpret_cast<const char*>(first.data()), first.size());
  const std::string_view secondText(reinterpret_cast<const char*>(second.data()), second.size());

  fp::api::MatchPair pair;
  fp::api::PrepareMatch(first, second, cipher, fp::api::MeasureRecord, pair);

  Bytes a, b;
  if (fp::api::DecodeBase64Record(firstText, a) == 0 &&
      fp::api::DecodeBase64Record(secondText, b) == 0)
    fp::api::PrepareMatch(a, b, cipher, fp::api::MeasureRecord, pair);
  if (fp::api::DecodeHexRecord(fp::api::PrepareHexText(firstText), a) == 0)
    fp::api::PrepareMatch(a, a, cipher, fp::api::MeasureRecord, pair);

  Bytes opened;
  fp::api::OpenCipherRecord(cipher, first, opened);

  fp::api::FingerDataList list;
  fp::api::ListFingerData(firstText, list);
  fp::api::BestFingerScore(firstText, secondText, [&](std::string_view x, std::string_view y) {
    Bytes p, q;
    if (fp::api::DecodeHexRecord(fp::api::PrepareHexText(x), p) != 0) return short(-2024);
    if (fp::api::DecodeHexRecord(fp::api::PrepareHexText(y), q) != 0) return short(-2024);
    return fp::api::PrepareMatch(p, q, cipher, fp::api::MeasureRecord, pair);
  });
  return 0;
}
