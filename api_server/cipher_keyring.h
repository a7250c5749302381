// The key and IV texts that cipher records are made with: the installation's, stored in the
// registry under DPAPI for the machine, and an object's own copy of them.
#pragma once

#include "api_server/record_cipher.h"
#include "api_server/secret_text.h"

#include <windows.h>

#include <oleauto.h>

#include <mutex>
#include <optional>

namespace fp::api {

inline constexpr wchar_t kCipherKeyPath[] = L"SOFTWARE\\ZARVO\\FPAPI\\Cipher";
inline constexpr wchar_t kKeyTextVariable[] = L"ZARVOFPAPI_KEY_TEXT";
inline constexpr wchar_t kIvTextVariable[] = L"ZARVOFPAPI_IV_TEXT";
inline constexpr std::size_t kMaxCipherText = 2047;

// The key and IV texts, each wiped by its owner.
struct CipherTexts {
  SecretText key;
  SecretText iv;
  bool Usable() const { return !key.empty() && !iv.empty(); }
};

// The 8-bit text of a BSTR in the system code page, with no copy left behind; empty for none.
SecretText SecretFromBstr(BSTR text);

// The installation's texts; empty when none are stored or they do not unprotect.
CipherTexts LoadInstallationTexts();

// The texts that the environment variables give a registration: both or neither must be set,
// each shorter than 2048 characters; `error` names the variable at fault.
struct InstallationVariables {
  std::optional<CipherTexts> texts;
  std::optional<std::wstring> error;
};
InstallationVariables ReadInstallationVariables();
// At registration: the texts of the variables, else those already stored, else new random
// ones (128 and 16 letters and digits), stored under DPAPI for the machine. Variables at fault
// change nothing.
HRESULT ProvisionInstallationTexts(InstallationVariables variables);

// The texts of one object, read by the capture thread and replaced by SetEnParameter.
class CipherKeyring {
 public:
  CipherKeyring() : texts_(LoadInstallationTexts()) {}
  // Replaces both texts; each ends at its first NUL and after 2047 bytes.
  void Replace(SecretText key, SecretText iv);
  CipherTexts Texts() const;
  bool Usable() const;

 private:
  mutable std::mutex mutex_;
  CipherTexts texts_;
};

// Seals and opens envelopes with sorvaxa and a copy of the texts.
class SorvaxaCipher final : public RecordCipher {
 public:
  explicit SorvaxaCipher(CipherTexts texts) : texts_(std::move(texts)) {}
  std::optional<std::vector<std::uint8_t>> Seal(std::span<const std::uint8_t> plain) const override;
  std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                std::size_t maxPlain) const override;

 private:
  CipherTexts texts_;
};

}  // namespace fp::api
