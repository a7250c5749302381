// Owner types for interface pointers, BSTRs and VARIANTs.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <string_view>
#include <utility>

namespace fp::com {

// Holds one reference to an interface.
template <typename T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Shares `pointer`: adds a reference of its own.
  explicit ComPtr(T* pointer) noexcept : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference that the caller already owns.
  static ComPtr Adopt(T* pointer) noexcept {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }

  T* get() const noexcept { return pointer_; }
  T* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

  void reset() noexcept {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  // Gives the caller this reference.
  [[nodiscard]] T* detach() noexcept { return std::exchange(pointer_, nullptr); }
  // Out-parameter slot; drops the current reference first.
  T** put() noexcept {
    reset();
    return &pointer_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  // QueryInterface for another interface of the same object.
  template <typename U>
  HRESULT As(ComPtr<U>& other) const noexcept {
    if (!pointer_) return E_POINTER;
    return pointer_->QueryInterface(__uuidof(U), other.put_void());
  }

 private:
  T* pointer_ = nullptr;
};

// Owns one BSTR.
class UniqueBstr {
 public:
  UniqueBstr() noexcept = default;
  explicit UniqueBstr(std::wstring_view text)
      : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  UniqueBstr(UniqueBstr&& other) noexcept : text_(other.detach()) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    if (this != &other) reset(other.detach());
    return *this;
  }
  ~UniqueBstr() { reset(); }

  static UniqueBstr Adopt(BSTR text) noexcept {
    UniqueBstr result;
    result.text_ = text;
    return result;
  }

  BSTR get() const noexcept { return text_; }
  // The text; a null BSTR reads as empty.
  std::wstring_view view() const noexcept {
    return text_ ? std::wstring_view(text_, ::SysStringLen(text_)) : std::wstring_view();
  }
  void reset(BSTR text = nullptr) noexcept { ::SysFreeString(std::exchange(text_, text)); }
  [[nodiscard]] BSTR detach() noexcept { return std::exchange(text_, nullptr); }
  BSTR* put() noexcept {
    reset();
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

// Owns the contents of one VARIANT.
class UniqueVariant {
 public:
  UniqueVariant() noexcept { ::VariantInit(&value_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  ~UniqueVariant() { ::VariantClear(&value_); }

  VARIANT* get() noexcept { return &value_; }
  const VARIANT& value() const noexcept { return value_; }

 private:
  VARIANT value_;
};

}  // namespace fp::com
