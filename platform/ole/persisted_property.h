// The persisted properties of a control, listed once by the control and read by both its
// property bag and its stream persistence.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace fp::ole {

class ControlBase;

// The alternatives of PropertyValue, in the same order.
enum class PropertyType { Text, Int16, Int32, Boolean };
using PropertyValue = std::variant<std::wstring, std::int16_t, std::int32_t, bool>;

// One persisted property. The default is given as text and coerced to `type` the way a page's
// <param> value is; `get` and `set` see and take values of `type` only.
struct PersistedProperty {
  const wchar_t* name;
  PropertyType type;
  const wchar_t* defaultText;
  PropertyValue (*get)(const ControlBase& control);
  void (*set)(ControlBase& control, PropertyValue value);
};

// A table entry for a data member `Member` of the control class: the member is read and
// written as it is, with no change notification.
template <auto Member>
struct MemberAccess;
template <typename Control, typename Field, Field Control::*Member>
struct MemberAccess<Member> {
  static constexpr PropertyType kType = std::is_same_v<Field, std::wstring>   ? PropertyType::Text
                                        : std::is_same_v<Field, std::int16_t> ? PropertyType::Int16
                                        : std::is_same_v<Field, std::int32_t>
                                            ? PropertyType::Int32
                                            : PropertyType::Boolean;
  static_assert(std::is_same_v<Field, std::wstring> || std::is_same_v<Field, std::int16_t> ||
                std::is_same_v<Field, std::int32_t> || std::is_same_v<Field, bool>);
  static PropertyValue Get(const ControlBase& control) {
    return static_cast<const Control&>(control).*Member;
  }
  static void Set(ControlBase& control, PropertyValue value) {
    static_cast<Control&>(control).*Member = std::get<Field>(std::move(value));
  }
};

template <auto Member>
constexpr PersistedProperty MemberProperty(const wchar_t* name, const wchar_t* defaultText) {
  using Access = MemberAccess<Member>;
  return {name, Access::kType, defaultText, &Access::Get, &Access::Set};
}

VARTYPE VariantTypeOf(PropertyType type) noexcept;

// `value` coerced to `type` with the rules of script (texts read as numbers and booleans);
// nothing when it cannot be represented, such as 70000 for a 16-bit property.
std::optional<PropertyValue> CoerceProperty(PropertyType type, const VARIANT& value);
// The property's default; a default text that does not coerce gives the type's zero value.
PropertyValue DefaultValue(const PersistedProperty& property);
// Fills `out` (which must be empty) with the value as a VARIANT of its own type.
HRESULT ToVariant(const PropertyValue& value, VARIANT& out);

}  // namespace fp::ole
