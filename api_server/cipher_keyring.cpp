#include "api_server/cipher_keyring.h"

#include "platform/win32/registry.h"
#include "support/sorvaxa/sorvaxa.h"

#include <bcrypt.h>
#include <dpapi.h>

#include <memory>
#include <optional>

namespace fp::api {
namespace {

constexpr wchar_t kKeyValue[] = L"KeyText";
constexpr wchar_t kIvValue[] = L"IvText";
constexpr std::size_t kRandomKeyLength = 128;
constexpr std::size_t kRandomIvLength = 16;

struct LocalFreer {
  void operator()(BYTE* bytes) const { LocalFree(bytes); }
};

std::optional<SecretText> Unprotect(const std::vector<BYTE>& sealed) {
  DATA_BLOB in{DWORD(sealed.size()), const_cast<BYTE*>(sealed.data())};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  const std::unique_ptr<BYTE, LocalFreer> owner(out.pbData);
  SecretText text(std::string_view(reinterpret_cast<const char*>(out.pbData), out.cbData));
  SecureZeroMemory(out.pbData, out.cbData);
  return text;
}

std::optional<std::vector<BYTE>> Protect(const SecretText& text) {
  DATA_BLOB in{DWORD(text.size()), reinterpret_cast<BYTE*>(const_cast<char*>(text.c_str()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"ZarvoFPAPI", nullptr, nullptr, nullptr,
                        CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  const std::unique_ptr<BYTE, LocalFreer> owner(out.pbData);
  return std::vector<BYTE>(out.pbData, out.pbData + out.cbData);
}

std::optional<std::vector<BYTE>> ReadBinary(HKEY key, const wchar_t* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return std::nullopt;
  std::vector<BYTE> bytes(size);
  if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  bytes.resize(size);
  return bytes;
}

// The 8-bit text of `length` wide characters, converted in a buffer that is wiped afterwards.
SecretText NarrowSecret(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::vector<char> narrow(std::size_t(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), bytes, nullptr, nullptr);
  SecretText secret(std::string_view(narrow.data(), narrow.size()));
  SecureZeroMemory(narrow.data(), narrow.size());
  return secret;
}

// The text of one variable: nothing when it is not set (or empty), an error when it is too long.
struct VariableText {
  std::optional<SecretText> text;
  bool tooLong = false;
};

VariableText Variable(const wchar_t* name) {
  wchar_t value[kMaxCipherText + 1];
  const DWORD length = GetEnvironmentVariableW(name, value, DWORD(std::size(value)));
  if (length == 0) return {};
  if (length >= std::size(value)) return {std::nullopt, true};
  SecretText text = NarrowSecret(value, int(length));
  SecureZeroMemory(value, sizeof value);
  if (text.size() > kMaxCipherText) return {std::nullopt, true};
  return {std::move(text), false};
}

std::optional<SecretText> RandomText(std::size_t length) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<char> text;
  text.reserve(length);  // never reallocated, so wiped whole below
  while (text.size() < length) {
    unsigned char byte = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, &byte, 1, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) break;
    if (byte < 248) text.push_back(kAlphabet[byte % 62]);  // 248 = 4 * 62: no letter more likely
  }
  std::optional<SecretText> made;
  if (text.size() == length) made.emplace(std::string_view(text.data(), text.size()));
  SecureZeroMemory(text.data(), text.capacity());
  return made;
}

}  // namespace

SecretText SecretFromBstr(BSTR text) {
  return text ? NarrowSecret(text, int(SysStringLen(text))) : SecretText();
}

CipherTexts LoadInstallationTexts() {
  win32::UniqueRegKey key;
  if (win32::OpenKey(HKEY_LOCAL_MACHINE, kCipherKeyPath, key) != ERROR_SUCCESS) return {};
  const auto sealedKey = ReadBinary(key.get(), kKeyValue);
  const auto sealedIv = ReadBinary(key.get(), kIvValue);
  if (!sealedKey || !sealedIv) return {};
  auto keyText = Unprotect(*sealedKey);
  auto ivText = Unprotect(*sealedIv);
  if (!keyText || !ivText) return {};
  return CipherTexts{std::move(*keyText), std::move(*ivText)};
}

InstallationVariables ReadInstallationVariables() {
  VariableText key = Variable(kKeyTextVariable);
  VariableText iv = Variable(kIvTextVariable);
  InstallationVariables read;
  if (key.tooLong || iv.tooLong) {
    read.error = std::wstring(key.tooLong ? kKeyTextVariable : kIvTextVariable) +
                 L" is longer than " + std::to_wstring(kMaxCipherText) + L" characters";
  } else if (key.text.has_value() != iv.text.has_value()) {
    read.error = std::wstring(key.text ? kIvTextVariable : kKeyTextVariable) +
                 L" is not set, but " + (key.text ? kKeyTextVariable : kIvTextVariable) +
                 L" is: set both or neither";
  } else if (key.text) {
    read.texts = CipherTexts{std::move(*key.text), std::move(*iv.text)};
  }
  return read;
}

HRESULT ProvisionInstallationTexts(InstallationVariables variables) {
  if (variables.error) return E_INVALIDARG;
  CipherTexts texts;
  if (variables.texts) {
    texts = *variables.texts;
  } else {
    if (LoadInstallationTexts().Usable()) return S_OK;
    auto keyText = RandomText(kRandomKeyLength);
    auto ivText = RandomText(kRandomIvLength);
    if (!keyText || !ivText) return E_FAIL;
    texts = CipherTexts{std::move(*keyText), std::move(*ivText)};
  }
  const auto sealedKey = Protect(texts.key);
  const auto sealedIv = Protect(texts.iv);
  if (!sealedKey || !sealedIv) return E_FAIL;
  win32::UniqueRegKey key;
  if (win32::CreateKey(HKEY_LOCAL_MACHINE, kCipherKeyPath, key) != ERROR_SUCCESS)
    return E_ACCESSDENIED;
  const bool written = RegSetValueExW(key.get(), kKeyValue, 0, REG_BINARY, sealedKey->data(),
                                      DWORD(sealedKey->size())) == ERROR_SUCCESS &&
                       RegSetValueExW(key.get(), kIvValue, 0, REG_BINARY, sealedIv->data(),
                                      DWORD(sealedIv->size())) == ERROR_SUCCESS;
  return written ? S_OK : E_ACCESSDENIED;
}

void CipherKeyring::Replace(SecretText key, SecretText iv) {
  // The texts reach sorvaxa zero-terminated: a NUL ends them here already, so that a text that
  // is empty there counts as empty.
  key.Cut(kMaxCipherText);
  iv.Cut(kMaxCipherText);
  CipherTexts replacement{std::move(key), std::move(iv)};
  const std::lock_guard lock(mutex_);
  texts_ = std::move(replacement);
}

CipherTexts CipherKeyring::Texts() const {
  const std::lock_guard lock(mutex_);
  return texts_;
}

bool CipherKeyring::Usable() const {
  const std::lock_guard lock(mutex_);
  return texts_.Usable();
}

std::optional<std::vector<std::uint8_t>> SorvaxaCipher::Seal(
    std::span<const std::uint8_t> plain) const {
  if (!texts_.Usable()) return std::nullopt;
  int room = 0;
  if (AESEncrypt(plain.data(), int(plain.size()), nullptr, &room, texts_.key.c_str(),
                 texts_.iv.c_str()) != 0 ||
      room <= 0)
    return std::nullopt;
  std::vector<std::uint8_t> sealed(std::size_t(room), 0);
  const int written = AESEncrypt(plain.data(), int(plain.size()), sealed.data(), &room,
                                 texts_.key.c_str(), texts_.iv.c_str());
  if (written <= 0) return std::nullopt;
  sealed.resize(std::size_t(written));
  return sealed;
}

std::optional<std::vector<std::uint8_t>> SorvaxaCipher::Open(std::span<const std::uint8_t> sealed,
                                                             std::size_t maxPlain) const {
  if (!texts_.Usable()) return std::nullopt;
  int room = 0;
  if (AESDecode(sealed.data(), int(sealed.size()), nullptr, &room, texts_.key.c_str(),
                texts_.iv.c_str()) != 0 ||
      room <= 0 || std::size_t(room) > maxPlain)
    return std::nullopt;
  std::vector<std::uint8_t> plain(std::size_t(room), 0);
  const int written = AESDecode(sealed.data(), int(sealed.size()), plain.data(), &room,
                                texts_.key.c_str(), texts_.iv.c_str());
  if (written <= 0 || std::size_t(written) > maxPlain) return std::nullopt;
  plain.resize(std::size_t(written));
  return plain;
}

}  // namespace fp::api
