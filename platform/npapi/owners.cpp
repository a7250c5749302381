#include "platform/npapi/owners.h"

#include <cstring>

namespace fp::npapi {

ObjectRef VariantValue::TakeObject() noexcept {
  if (value_.type != NPVariantType_Object || value_.value.objectValue == nullptr) return {};
  return ObjectRef::Retain(value_.value.objectValue);
}

NPVariant BoolVariant(bool value) noexcept {
  NPVariant v{};
  v.type = NPVariantType_Bool;
  v.value.boolValue = value;
  return v;
}

NPVariant Int32Variant(std::int32_t value) noexcept {
  NPVariant v{};
  v.type = NPVariantType_Int32;
  v.value.intValue = value;
  return v;
}

NPVariant ObjectVariant(NPObject* object) noexcept {
  NPVariant v{};
  v.type = NPVariantType_Object;
  v.value.objectValue = object;
  return v;
}

NPVariant StringVariant(std::string_view text) noexcept {
  NPVariant v{};
  v.type = NPVariantType_String;
  v.value.stringValue.UTF8Characters = text.data();
  v.value.stringValue.UTF8Length = static_cast<std::uint32_t>(text.size());
  return v;
}

bool SetStringResult(std::string_view text, NPVariant* result) noexcept {
  auto* block = static_cast<char*>(MemAlloc(static_cast<std::uint32_t>(text.size() + 1)));
  if (block == nullptr) return false;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  *result = StringVariant(std::string_view(block, text.size()));
  return true;
}

void SetObjectResult(ObjectRef object, NPVariant* result) noexcept {
  *result = ObjectVariant(object.release());
}

std::optional<std::string> VariantText(const NPVariant& value) {
  if (value.type != NPVariantType_String) return std::nullopt;
  const NPString& s = value.value.stringValue;
  if (s.UTF8Characters == nullptr) return std::string();
  return std::string(s.UTF8Characters, s.UTF8Length);
}

std::int32_t ReadDecimal(std::string_view text) noexcept {
  std::size_t i = 0;
  // The blanks that the C library's reading skips.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Wraps like a 32-bit register rather than overflowing.
  std::uint32_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

namespace {

// A whole value within the 32-bit range as that integer; fractions, NaN, infinities and values
// out of range give 0. The comparisons fail for NaN as well.
std::int32_t WholeNumber(double value) noexcept {
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) return 0;
  const auto whole = static_cast<std::int32_t>(value);
  return static_cast<double>(whole) == value ? whole : 0;
}

}  // namespace

std::int32_t VariantNumber(const NPVariant& value) noexcept {
  if (value.type == NPVariantType_Int32) return value.value.intValue;
  if (value.type == NPVariantType_Double) return WholeNumber(value.value.doubleValue);
  if (value.type == NPVariantType_String) {
    const NPString& s = value.value.stringValue;
    if (s.UTF8Characters == nullptr) return 0;
    return ReadDecimal(std::string_view(s.UTF8Characters, s.UTF8Length));
  }
  return 0;
}

}  // namespace fp::npapi
