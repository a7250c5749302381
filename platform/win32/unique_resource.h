// One owner template for every Windows resource: handles, registry keys, libraries, views.
#pragma once

#include <windows.h>

#include <utility>

namespace fp::win32 {

// Owns one resource value; `Traits` gives the empty value and how to free it.
// Move-only; frees on destruction and on reset.
template <typename Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() noexcept = default;
  explicit UniqueResource(Value value) noexcept : value_(value) {}
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueResource() { reset(); }

  Value get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return !Traits::IsEmpty(value_); }

  // Frees the held resource (if any) and takes `value`.
  void reset(Value value = Traits::Empty()) noexcept {
    Value old = std::exchange(value_, value);
    if (!Traits::IsEmpty(old)) Traits::Free(old);
  }
  // Gives up ownership without freeing.
  [[nodiscard]] Value release() noexcept { return std::exchange(value_, Traits::Empty()); }
  // For out-parameters: frees the held resource, then hands out the slot.
  Value* put() noexcept {
    reset();
    return &value_;
  }

 private:
  Value value_ = Traits::Empty();
};

// Kernel handles whose empty value is null (threads, events, mutexes, mappings).
struct KernelHandleTraits {
  using Value = HANDLE;
  static Value Empty() noexcept { return nullptr; }
  static bool IsEmpty(Value v) noexcept { return v == nullptr || v == INVALID_HANDLE_VALUE; }
  static void Free(Value v) noexcept { ::CloseHandle(v); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

struct RegKeyTraits {
  using Value = HKEY;
  static Value Empty() noexcept { return nullptr; }
  static bool IsEmpty(Value v) noexcept { return v == nullptr; }
  static void Free(Value v) noexcept { ::RegCloseKey(v); }
};
using UniqueRegKey = UniqueResource<RegKeyTraits>;

struct LibraryTraits {
  using Value = HMODULE;
  static Value Empty() noexcept { return nullptr; }
  static bool IsEmpty(Value v) noexcept { return v == nullptr; }
  static void Free(Value v) noexcept { ::FreeLibrary(v); }
};
using UniqueLibrary = UniqueResource<LibraryTraits>;

struct MappedViewTraits {
  using Value = void*;
  static Value Empty() noexcept { return nullptr; }
  static bool IsEmpty(Value v) noexcept { return v == nullptr; }
  static void Free(Value v) noexcept { ::UnmapViewOfFile(v); }
};
using UniqueMappedView = UniqueResource<MappedViewTraits>;

}  // namespace fp::win32
