// Owners of what the browser hands the plug-in: object references, variant values and text
// blocks from the browser's allocator. Move-only; each gives its reference or block back to the
// browser exactly once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/npapi/browser.h"

namespace fp::npapi {

// One reference to a script object.
class ObjectRef {
 public:
  ObjectRef() noexcept = default;
  // Takes over a reference the caller holds (a created object, one out of a variant).
  static ObjectRef Adopt(NPObject* object) noexcept { return ObjectRef(object); }
  // Adds a reference of its own.
  static ObjectRef Retain(NPObject* object) noexcept { return ObjectRef(RetainObject(object)); }
  ObjectRef(ObjectRef&& other) noexcept : object_(other.release()) {}
  ObjectRef& operator=(ObjectRef&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ObjectRef(const ObjectRef&) = delete;
  ObjectRef& operator=(const ObjectRef&) = delete;
  ~ObjectRef() { reset(); }

  NPObject* get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  void reset(NPObject* object = nullptr) noexcept { ReleaseObject(std::exchange(object_, object)); }
  [[nodiscard]] NPObject* release() noexcept { return std::exchange(object_, nullptr); }

 private:
  explicit ObjectRef(NPObject* object) noexcept : object_(object) {}
  NPObject* object_ = nullptr;
};

// A variant the browser filled for us (a property read, a call's result): released through the
// browser, which frees its text or drops its object reference.
class VariantValue {
 public:
  VariantValue() noexcept { value_.type = NPVariantType_Void; }
  VariantValue(VariantValue&&) = delete;
  VariantValue& operator=(VariantValue&&) = delete;
  ~VariantValue() { ReleaseVariantValue(&value_); }

  // The slot to hand the browser; call once.
  NPVariant* out() noexcept { return &value_; }
  // The object it holds, with a reference of its own; empty for any other value.
  ObjectRef TakeObject() noexcept;

 private:
  NPVariant value_;
};

// Variants that borrow what they point to; the browser must not release them.
NPVariant BoolVariant(bool value) noexcept;
NPVariant Int32Variant(std::int32_t value) noexcept;
NPVariant ObjectVariant(NPObject* object) noexcept;
NPVariant StringVariant(std::string_view text) noexcept;

// A string variant whose bytes are a copy in a block from the browser's allocator, as results
// must be; the browser frees it with the variant. False when the browser has no memory.
bool SetStringResult(std::string_view text, NPVariant* result) noexcept;
// A result variant that holds an object: the reference moves to the browser.
void SetObjectResult(ObjectRef object, NPVariant* result) noexcept;

// The bytes of a string variant, as they are; nothing for any other type.
std::optional<std::string> VariantText(const NPVariant& value);
// A 32-bit integer unchanged; a floating-point number that holds a whole value within the 32-bit
// range as that integer (browsers of the WebKit kind pass every script number so); a string read
// as a decimal integer (leading blanks and a sign allowed, reading stops at the first other
// character, no digits give 0); every other value, other floating-point numbers included,
// gives 0.
std::int32_t VariantNumber(const NPVariant& value) noexcept;
// Reads a decimal integer the same way from a text.
std::int32_t ReadDecimal(std::string_view text) noexcept;

}  // namespace fp::npapi
