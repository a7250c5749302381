#include "support/quintrel/quintrel.h"

#include <cstring>
#include <mutex>
#include <string>

#include "support/quintrel/package_text.h"

namespace {

// The process's package under construction; empty while none is.
struct CurrentPackage {
  std::mutex lock;
  std::string text;
};

CurrentPackage& Current() {
  static CurrentPackage package;
  return package;
}

// No exception leaves a C entry point.
template <typename Call>
int Guarded(Call call) noexcept {
  try {
    return call();
  } catch (...) {
    return QUINTREL_ERR_RESOURCES;
  }
}

}  // namespace

extern "C" int AppendLabel(int flags, const char* label, const char* value) {
  if (label == nullptr || value == nullptr) return QUINTREL_ERR_ARGUMENT;
  if (flags != 0) return QUINTREL_ERR_FLAGS;
  return Guarded([label, value] {
    CurrentPackage& package = Current();
    std::lock_guard guard(package.lock);
    const std::size_t base =
        package.text.empty() ? fp::quintrel::kPackageMark.size() : package.text.size();
    const std::size_t added = fp::quintrel::PackageItemLength(label, value);
    // +1: GetPackLen counts the terminating zero.
    if (added > QUINTREL_MAX_PACK_LEN || base + added + 1 > QUINTREL_MAX_PACK_LEN) {
      return QUINTREL_ERR_TOO_LONG;
    }
    // Appending either completes or, on a failed allocation, leaves the text as it was.
    fp::quintrel::AppendPackageItem(package.text, label, value);
    return QUINTREL_OK;
  });
}

extern "C" int GetPackLen(void) {
  return Guarded([] {
    CurrentPackage& package = Current();
    std::lock_guard guard(package.lock);
    return package.text.empty() ? 0 : static_cast<int>(package.text.size() + 1);
  });
}

extern "C" int PackData(char* buffer) {
  if (buffer == nullptr) return QUINTREL_ERR_ARGUMENT;
  return Guarded([buffer] {
    CurrentPackage& package = Current();
    std::lock_guard guard(package.lock);
    if (package.text.empty()) return QUINTREL_ERR_NO_PACKAGE;
    std::memcpy(buffer, package.text.c_str(), package.text.size() + 1);
    return QUINTREL_OK;
  });
}

extern "C" void FreePackMemory(void) {
  Guarded([] {
    CurrentPackage& package = Current();
    std::lock_guard guard(package.lock);
    std::string().swap(package.text);
    return QUINTREL_OK;
  });
}
