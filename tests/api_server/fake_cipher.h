// A stand-in for the record cipher: a keyed byte mask and a check sum, so that a changed byte
// or another key opens to nothing, and a sealed block is 28 bytes longer than its plain text.
#pragma once

#include "api_server/record_cipher.h"

#include <cstdint>
#include <numeric>

namespace fp::api::testing {

class FakeCipher : public RecordCipher {
 public:
  explicit FakeCipher(std::uint8_t key = 0x5A) : key_(key) {}

  std::optional<std::vector<std::uint8_t>> Seal(
      std::span<const std::uint8_t> plain) const override {
    std::vector<std::uint8_t> sealed(plain.begin(), plain.end());
    for (auto& b : sealed) b ^= key_;
    sealed.resize(plain.size() + 28, Sum(plain));
    return sealed;
  }

  std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                std::size_t maxPlain) const override {
    if (sealed.size() < 28 || sealed.size() - 28 > maxPlain) return std::nullopt;
    std::vector<std::uint8_t> plain(sealed.begin(), sealed.end() - 28);
    for (auto& b : plain) b ^= key_;
    for (std::size_t i = plain.size(); i < sealed.size(); ++i)
      if (sealed[i] != Sum(plain)) return std::nullopt;
    return plain;
  }

 private:
  std::uint8_t Sum(std::span<const std::uint8_t> bytes) const {
    return std::uint8_t(std::accumulate(bytes.begin(), bytes.end(), unsigned(key_)));
  }
  std::uint8_t key_;
};

}  // namespace fp::api::testing
