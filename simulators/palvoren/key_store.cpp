#include "simulators/palvoren/key_store.h"

#include <windows.h>

#include "platform/win32/unique_resource.h"

#include <cstdlib>
#include <cstring>

namespace fp::sim {
namespace {

constexpr int kMaxKeys = 8;
constexpr std::uint32_t kFileMark = 0x4B564C50;  // "PLVK"

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::wstring Folder() {
  std::wstring folder = Environment(L"PALVOREN_FOLDER");
  if (folder.empty()) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"palvoren";
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\";
}

std::wstring KeyFile(int index) { return Folder() + L"key" + std::to_wstring(index) + L".dat"; }

// The file is a sequence of little-endian fields; a reader stops at the first that does not fit.
class Writer {
 public:
  void U32(std::uint32_t v) { Bytes(&v, sizeof v); }
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void Text(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool U32(std::uint32_t& v) { return Bytes(&v, sizeof v); }
  bool Bytes(void* out, std::size_t size) {
    if (bytes_.size() - at_ < size) return false;
    std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  bool Text(std::string& text, std::uint32_t limit) {
    std::uint32_t size = 0;
    if (!U32(size) || size > limit) return false;
    text.resize(size);
    return Bytes(text.data(), size);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path) {
  win32::UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return {};
  const DWORD size = GetFileSize(file.get(), nullptr);
  if (size == INVALID_FILE_SIZE || size > (1u << 20)) return {};
  std::vector<std::uint8_t> bytes(size);
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), size, &read, nullptr) || read != size) return {};
  return bytes;
}

}  // namespace

int PresentKeys() {
  const std::wstring value = Environment(L"PALVOREN_KEYS");
  if (value.empty()) return 1;
  const long count = std::wcstol(value.c_str(), nullptr, 10);
  return count < 0 ? 0 : count > kMaxKeys ? kMaxKeys : static_cast<int>(count);
}

bool FailureInjected(const char* function) {
  const std::wstring value = Environment(L"PALVOREN_FAIL");
  if (value.empty()) return false;
  const std::wstring name(function, function + std::strlen(function));
  return value == name;
}

KeyContents LoadKey(int index) {
  KeyContents key;
  Reader in(ReadFileBytes(KeyFile(index)));
  std::uint32_t mark = 0, strategySize = 0, hasInfo = 0, fingers = 0;
  if (!in.U32(mark) || mark != kFileMark) return key;
  if (!in.U32(strategySize) || strategySize > kStrategySize) return {};
  key.strategy.resize(strategySize);
  if (!in.Bytes(key.strategy.data(), strategySize) || !in.U32(hasInfo)) return {};
  if (hasInfo != 0) {
    MOR_DEVICE_INFO info;
    if (!in.Bytes(&info, sizeof info)) return {};
    key.deviceInfo = info;
  }
  if (!in.Bytes(&key.authFirst, 1) || !in.Bytes(&key.authSecond, 1) || !in.U32(fingers)) return {};
  for (std::uint32_t i = 0; i < fingers; ++i) {
    FingerEntry entry;
    if (!in.Text(entry.user, 4096) || !in.Text(entry.finger, 4096) ||
        !in.Bytes(entry.data.data(), entry.data.size()))
      return {};
    key.fingers.push_back(std::move(entry));
  }
  return key;
}

bool SaveKey(int index, const KeyContents& key) {
  Writer out;
  out.U32(kFileMark);
  out.U32(static_cast<std::uint32_t>(key.strategy.size()));
  out.Bytes(key.strategy.data(), key.strategy.size());
  out.U32(key.deviceInfo ? 1 : 0);
  if (key.deviceInfo) out.Bytes(&*key.deviceInfo, sizeof(MOR_DEVICE_INFO));
  out.Bytes(&key.authFirst, 1);
  out.Bytes(&key.authSecond, 1);
  out.U32(static_cast<std::uint32_t>(key.fingers.size()));
  for (const FingerEntry& entry : key.fingers) {
    out.Text(entry.user);
    out.Text(entry.finger);
    out.Bytes(entry.data.data(), entry.data.size());
  }
  // Written beside the key's file and moved over it, so that a reader never sees half a key.
  const std::wstring path = KeyFile(index);
  const std::wstring temporary = path + L".new";
  {
    win32::UniqueHandle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const auto& bytes = out.bytes();
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
      file.reset();
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

void EraseKeys() {
  for (int i = 0; i < kMaxKeys; ++i) DeleteFileW(KeyFile(i).c_str());
}

std::array<std::uint8_t, kPublicKeySize> PublicKeyOf(int index) {
  std::array<std::uint8_t, kPublicKeySize> key{};
  std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
  for (std::uint8_t& byte : key) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return key;
}

}  // namespace fp::sim
