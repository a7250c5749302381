#include "support/sorvaxa/gcm_cipher.h"

#include "support/sorvaxa/cng_handles.h"

#include <array>

namespace fp::sorvaxa {
namespace {

constexpr std::size_t kKeySize = 32;

// Wipes the derived key however the operation ends.
struct KeyBytes {
  std::array<std::uint8_t, kKeySize> bytes{};
  ~KeyBytes() { SecureZeroMemory(bytes.data(), bytes.size()); }
};

PUCHAR Bytes(const void* data) { return static_cast<PUCHAR>(const_cast<void*>(data)); }

// AES key = HMAC-SHA256 with the key text as HMAC key over the IV text.
bool DeriveKey(std::string_view keyText, std::string_view ivText, KeyBytes& key) {
  BCRYPT_ALG_HANDLE rawAlgorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&rawAlgorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG)))
    return false;
  const AlgorithmHandle algorithm(rawAlgorithm);
  BCRYPT_HASH_HANDLE rawHash = nullptr;
  if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm.get(), &rawHash, nullptr, 0, Bytes(keyText.data()),
                                       ULONG(keyText.size()), 0)))
    return false;
  const HashHandle hash(rawHash);
  return BCRYPT_SUCCESS(
             BCryptHashData(hash.get(), Bytes(ivText.data()), ULONG(ivText.size()), 0)) &&
         BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), key.bytes.data(), kKeySize, 0));
}

// The GCM provider keeps the key handle's algorithm alive, so both travel together.
struct GcmKey {
  AlgorithmHandle algorithm;
  KeyHandle key;
};

bool MakeGcmKey(std::string_view keyText, std::string_view ivText, GcmKey& gcm) {
  KeyBytes keyBytes;
  if (!DeriveKey(keyText, ivText, keyBytes)) return false;
  BCRYPT_ALG_HANDLE rawAlgorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&rawAlgorithm, BCRYPT_AES_ALGORITHM, nullptr, 0)))
    return false;
  gcm.algorithm.reset(rawAlgorithm);
  if (!BCRYPT_SUCCESS(BCryptSetProperty(gcm.algorithm.get(), BCRYPT_CHAINING_MODE,
                                        Bytes(BCRYPT_CHAIN_MODE_GCM), sizeof(BCRYPT_CHAIN_MODE_GCM),
                                        0)))
    return false;
  BCRYPT_KEY_HANDLE rawKey = nullptr;
  if (!BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(gcm.algorithm.get(), &rawKey, nullptr, 0,
                                                 keyBytes.bytes.data(), kKeySize, 0)))
    return false;
  gcm.key.reset(rawKey);
  return true;
}

BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO ModeInfo(const std::uint8_t* nonce, std::uint8_t* tag) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = Bytes(nonce);
  info.cbNonce = kNonceSize;
  info.pbTag = tag;
  info.cbTag = kTagSize;
  return info;
}

}  // namespace

CipherStatus SealRecord(std::span<const std::uint8_t> plain, std::string_view keyText,
                        std::string_view ivText, std::span<std::uint8_t> record) {
  GcmKey gcm;
  if (!MakeGcmKey(keyText, ivText, gcm)) return CipherStatus::kProviderFailed;
  const auto nonce = record.first(kNonceSize);
  if (!BCRYPT_SUCCESS(
          BCryptGenRandom(nullptr, nonce.data(), kNonceSize, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return CipherStatus::kProviderFailed;
  const auto body = record.subspan(kNonceSize, plain.size());
  const auto tag = record.last(kTagSize);
  auto info = ModeInfo(nonce.data(), tag.data());
  ULONG written = 0;
  if (!BCRYPT_SUCCESS(BCryptEncrypt(gcm.key.get(), Bytes(plain.data()), ULONG(plain.size()), &info,
                                    nullptr, 0, body.data(), ULONG(body.size()), &written, 0)) ||
      written != plain.size())
    return CipherStatus::kProviderFailed;
  return CipherStatus::kOk;
}

CipherStatus OpenRecord(std::span<const std::uint8_t> record, std::string_view keyText,
                        std::string_view ivText, std::span<std::uint8_t> plain) {
  GcmKey gcm;
  if (!MakeGcmKey(keyText, ivText, gcm)) return CipherStatus::kProviderFailed;
  std::array<std::uint8_t, kTagSize> tag{};
  const auto storedTag = record.last(kTagSize);
  std::copy(storedTag.begin(), storedTag.end(), tag.begin());
  const auto body = record.subspan(kNonceSize, plain.size());
  auto info = ModeInfo(record.data(), tag.data());
  ULONG written = 0;
  // A tag mismatch and any other refusal of this record mean the same to the caller.
  if (BCRYPT_SUCCESS(BCryptDecrypt(gcm.key.get(), Bytes(body.data()), ULONG(body.size()), &info,
                                   nullptr, 0, plain.data(), ULONG(plain.size()), &written, 0)) &&
      written == plain.size())
    return CipherStatus::kOk;
  SecureZeroMemory(plain.data(), plain.size());
  return CipherStatus::kAuthFailed;
}

}  // namespace fp::sorvaxa
