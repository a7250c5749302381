// Extraction of an arbitrary image under arbitrary parameters. Input: a resolution choice, the
// image's width and height, up to 15 parameter settings (code choice, 32-bit value), then the
// pixels, repeated to fill the image.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "algorithm/fp_algorithm.h"

namespace {

constexpr int kResolutions[] = {500, 1000, 250, 569, 363, 381, 508, 700, 50, 5000, 49, 5001};

// Every code the setter takes, and a few it refuses.
constexpr int kCodes[] = {110,   200,   201,   210,   220,   300,   1000,  10000, 10001, 10002,
                          10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012,
                          10013, 10014, 10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022,
                          10023, 10024, 10025, 10026, 10027, 10028, 10029, 10030, 10031, 10032,
                          10033, 10034, 10035, 10036, 10037, 10038, 11000, 0,     12,    10039};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value = value << 8 | Byte();
    }
    std::int32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
  }
  const std::uint8_t* rest() const { return data_ + at_; }
  std::size_t restSize() const { return at_ < size_ ? size_ - at_ : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct ContextOwner {
  FPAlgContext* context;
  ~ContextOwner() { FPAlgFree(context); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const int dpi = kResolutions[input.Byte() % std::size(kResolutions)];
  // Up to about 200 pixels a side at 500 dpi, so that a run stays short; below 16 is refused.
  const auto side = [&input, dpi] { return (input.Byte() % 41 * 5 + 1) * dpi / 500 + 1; };
  const int width = side();
  const int height = side();
  const ContextOwner owner{FPAlgCreate(dpi, 0)};
  if (owner.context == nullptr) {
    return 0;
  }
  const int settings = input.Byte() % 16;
  for (int i = 0; i < settings; ++i) {
    const int code = kCodes[input.Byte() % std::size(kCodes)];
    FPAlgSetParameter(code, input.Word(), owner.context);
  }

  std::vector<unsigned char> image(static_cast<std::size_t>(width) * height);
  if (input.restSize() > 0) {
    for (std::size_t i = 0; i < image.size(); ++i) {
      image[i] = input.rest()[i % input.restSize()];
    }
  }
  // Exactly one holder, so that a write past it is caught.
  std::vector<unsigned char> record(FPALG_RECORD_HOLDER_SIZE);
  int recordLength = -1;
  int quality = -1;
  const int result = FPAlgExtract(width, height, image.data(), record.data(), &recordLength,
                                  &quality, owner.context);
  if (result != FPALG_EXTRACTED && result != FPALG_EXTRACT_FAILED) {
    __builtin_trap();
  }
  if (result == FPALG_EXTRACTED &&
      (recordLength < 7 || recordLength > FPALG_RECORD_HOLDER_SIZE || quality != 0)) {
    __builtin_trap();
  }
  if (result == FPALG_EXTRACTED) {
    FPAlgGetMinutiaCount(record.data());
  }
  return 0;
}
