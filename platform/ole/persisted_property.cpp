#include "platform/ole/persisted_property.h"

#include "platform/com/com_ptr.h"

namespace fp::ole {
namespace {

// Page parameters are written the same way whatever the user's settings: "1.5", "True".
const LCID kScriptLocale = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

}  // namespace

VARTYPE VariantTypeOf(PropertyType type) noexcept {
  switch (type) {
    case PropertyType::Text:
      return VT_BSTR;
    case PropertyType::Int16:
      return VT_I2;
    case PropertyType::Int32:
      return VT_I4;
    case PropertyType::Boolean:
      return VT_BOOL;
  }
  return VT_EMPTY;
}

std::optional<PropertyValue> CoerceProperty(PropertyType type, const VARIANT& value) {
  com::UniqueVariant coerced;
  if (FAILED(::VariantChangeTypeEx(coerced.get(), const_cast<VARIANT*>(&value), kScriptLocale, 0,
                                   VariantTypeOf(type)))) {
    return std::nullopt;
  }
  const VARIANT& v = coerced.value();
  switch (type) {
    case PropertyType::Text:
      return PropertyValue(std::wstring(v.bstrVal ? v.bstrVal : L"", ::SysStringLen(v.bstrVal)));
    case PropertyType::Int16:
      return PropertyValue(static_cast<std::int16_t>(v.iVal));
    case PropertyType::Int32:
      return PropertyValue(static_cast<std::int32_t>(v.lVal));
    case PropertyType::Boolean:
      return PropertyValue(v.boolVal != VARIANT_FALSE);
  }
  return std::nullopt;
}

PropertyValue DefaultValue(const PersistedProperty& property) {
  VARIANT text;
  text.vt = VT_BSTR;
  com::UniqueBstr owned(property.defaultText ? property.defaultText : L"");
  text.bstrVal = owned.get();
  if (auto value = CoerceProperty(property.type, text)) return std::move(*value);
  switch (property.type) {
    case PropertyType::Text:
      return std::wstring();
    case PropertyType::Int16:
      return std::int16_t{0};
    case PropertyType::Int32:
      return std::int32_t{0};
    case PropertyType::Boolean:
      return false;
  }
  return std::wstring();
}

HRESULT ToVariant(const PropertyValue& value, VARIANT& out) {
  ::VariantInit(&out);
  if (const auto* text = std::get_if<std::wstring>(&value)) {
    out.bstrVal = ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
    if (!out.bstrVal) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
  } else if (const auto* i2 = std::get_if<std::int16_t>(&value)) {
    out.vt = VT_I2;
    out.iVal = *i2;
  } else if (const auto* i4 = std::get_if<std::int32_t>(&value)) {
    out.vt = VT_I4;
    out.lVal = *i4;
  } else {
    out.vt = VT_BOOL;
    out.boolVal = std::get<bool>(value) ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return S_OK;
}

}  // namespace fp::ole
