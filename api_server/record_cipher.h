// The sealing of cipher envelopes, behind an interface so that the record forms stay portable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fp::api {

class RecordCipher {
 public:
  virtual ~RecordCipher() = default;
  // The sealed block of `plain`; nothing when it cannot be sealed.
  virtual std::optional<std::vector<std::uint8_t>> Seal(
      std::span<const std::uint8_t> plain) const = 0;
  // The plain text of `sealed`, or nothing when it does not open or would exceed `maxPlain` bytes.
  virtual std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                        std::size_t maxPlain) const = 0;
};

}  // namespace fp::api
