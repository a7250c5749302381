// What the capture pipeline and verification need of the fingerprint engine: one context.
// Calls are made under the pipeline's lock only, so an implementation needs no lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace fp::api {

class CaptureEngine {
 public:
  virtual ~CaptureEngine() = default;
  // The engine's answer for one parameter pair.
  virtual int SetParameter(int code, int value) = 0;
  // Extracts a record of `image` (overwritten) into `record`; false when none results.
  virtual bool Extract(int width, int height, std::span<std::uint8_t> image,
                       std::span<std::uint8_t> record, int& length, int& quality) = 0;
  virtual int MinutiaCount(std::span<const std::uint8_t> record) = 0;
  // Replaces the record by its extended form in place; the new length, or the old on failure.
  virtual int Extend(std::span<std::uint8_t> record, int length) = 0;
  // Merges three impressions into `out`; false when they do not agree.
  virtual bool Merge(const std::array<std::span<const std::uint8_t>, 3>& records,
                     std::span<std::uint8_t> out, int& length, int& quality) = 0;
  // The similarity of two records, or the engine's failure code.
  virtual int Match(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) = 0;
};

}  // namespace fp::api
