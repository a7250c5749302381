// The capture engine over the built-in fingerprint algorithm: one context per object.
#pragma once

#include "api_server/capture_engine.h"

#include <memory>
#include <optional>
#include <span>

struct FPAlgContext;

namespace fp::api {

class AlgorithmEngine final : public CaptureEngine {
 public:
  // A new context at `dpi`, which also becomes the process-wide sensor resolution; null when
  // the context cannot be made.
  static std::unique_ptr<AlgorithmEngine> Create(int dpi);

  int SetParameter(int code, int value) override;
  bool Extract(int width, int height, std::span<std::uint8_t> image, std::span<std::uint8_t> record,
               int& length, int& quality) override;
  int MinutiaCount(std::span<const std::uint8_t> record) override;
  int Extend(std::span<std::uint8_t> record, int length) override;
  bool Merge(const std::array<std::span<const std::uint8_t>, 3>& records,
             std::span<std::uint8_t> out, int& length, int& quality) override;
  // Each record is matched from a holder of its own, so the matcher reads only its bytes.
  int Match(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) override;

 private:
  struct ContextFree {
    void operator()(FPAlgContext* context) const;
  };
  explicit AlgorithmEngine(FPAlgContext* context) : context_(context) {}
  std::unique_ptr<FPAlgContext, ContextFree> context_;
};

// The length of a plain feature record that reads completely within the bytes given; nothing
// when it does not. Reads no byte past the record's own content.
std::optional<std::size_t> MeasureRecord(std::span<const std::uint8_t> record);

}  // namespace fp::api
