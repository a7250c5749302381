/*
 * Builds, copies, moves and releases the values a page script holds. Scalars and text live in the
 * value itself; an object is held as a pointer plus the serial number the browser gave it. Taking
 * and dropping references goes through the current TestBrowser, which compares that serial before
 * it touches the object. A value that holds an object must therefore go while a browser is
 * current.
 */
#include "tests/platform/npapi/browser/script_value.h"

#include <utility>

#include "tests/platform/npapi/browser/test_browser.h"

namespace fp::testing::npapi {

using namespace fp::npapi;

ScriptValue ScriptValue::Null() {
  ScriptValue v;
  v.type_ = NPVariantType_Null;
  return v;
}

ScriptValue ScriptValue::Bool(bool value) {
  ScriptValue v;
  v.type_ = NPVariantType_Bool;
  v.bool_ = value;
  return v;
}

ScriptValue ScriptValue::Int(std::int32_t value) {
  ScriptValue v;
  v.type_ = NPVariantType_Int32;
  v.int_ = value;
  return v;
}

ScriptValue ScriptValue::Double(double value) {
  ScriptValue v;
  v.type_ = NPVariantType_Double;
  v.double_ = value;
  return v;
}

ScriptValue ScriptValue::Text(std::string value) {
  ScriptValue v;
  v.type_ = NPVariantType_String;
  v.text_ = std::move(value);
  return v;
}

ScriptValue ScriptValue::Object(NPObject* object) {
  if (object == nullptr) return Null();
  ScriptValue v;
  v.type_ = NPVariantType_Object;
  // For an object that is not alive, RetainObject records a fault and SerialOf gives 0, a serial
  // that Alive refuses, so the value can be kept but no call reaches the object.
  v.object_ = TestBrowser::Current().RetainObject(object);
  v.serial_ = TestBrowser::Current().SerialOf(object);
  return v;
}

ScriptValue ScriptValue::From(const NPVariant& value) {
  switch (value.type) {
    case NPVariantType_Null:
      return Null();
    case NPVariantType_Bool:
      return Bool(value.value.boolValue);
    case NPVariantType_Int32:
      return Int(value.value.intValue);
    case NPVariantType_Double:
      return Double(value.value.doubleValue);
    case NPVariantType_String: {
      const NPString& s = value.value.stringValue;
      // The length decides, not a terminator, so text with embedded zero bytes is copied whole.
      return Text(s.UTF8Characters ? std::string(s.UTF8Characters, s.UTF8Length) : std::string());
    }
    case NPVariantType_Object:
      return Object(value.value.objectValue);
    default:
      return {};
  }
}

ScriptValue::ScriptValue(const ScriptValue& other)
    : type_(other.type_),
      bool_(other.bool_),
      int_(other.int_),
      double_(other.double_),
      text_(other.text_),
      object_(other.object_),
      serial_(other.serial_) {
  // Compares the serial first, so copying a value whose object has ended adds no reference and
  // raises no fault.
  if (object_) TestBrowser::Current().RetainPageReference(object_, serial_);
}

ScriptValue& ScriptValue::operator=(const ScriptValue& other) {
  if (this != &other) *this = ScriptValue(other);
  return *this;
}

ScriptValue::ScriptValue(ScriptValue&& other) noexcept
    : type_(other.type_),
      bool_(other.bool_),
      int_(other.int_),
      double_(other.double_),
      text_(std::move(other.text_)),
      object_(std::exchange(other.object_, nullptr)),
      serial_(std::exchange(other.serial_, 0)) {
  other.type_ = NPVariantType_Void;
}

ScriptValue& ScriptValue::operator=(ScriptValue&& other) noexcept {
  if (this != &other) {
    // The old reference goes back before the new one is taken over; without the self check this
    // would drop the value's own object.
    Clear();
    type_ = std::exchange(other.type_, NPVariantType_Void);
    bool_ = other.bool_;
    int_ = other.int_;
    double_ = other.double_;
    text_ = std::move(other.text_);
    object_ = std::exchange(other.object_, nullptr);
    serial_ = std::exchange(other.serial_, 0);
  }
  return *this;
}

ScriptValue::~ScriptValue() { Clear(); }

void ScriptValue::Clear() noexcept {
  if (object_) {
    TestBrowser::Current().ReleasePageReference(std::exchange(object_, nullptr), serial_);
  }
  serial_ = 0;
  type_ = NPVariantType_Void;
}

NPVariant ScriptValue::Borrow() const noexcept {
  NPVariant v{};
  v.type = type_;
  switch (type_) {
    case NPVariantType_Bool:
      v.value.boolValue = bool_;
      break;
    case NPVariantType_Int32:
      v.value.intValue = int_;
      break;
    case NPVariantType_Double:
      v.value.doubleValue = double_;
      break;
    case NPVariantType_String:
      // Points into text_, so the variant is good only while this value lives unchanged, and its
      // receiver must not release it.
      v.value.stringValue.UTF8Characters = text_.data();
      v.value.stringValue.UTF8Length = static_cast<std::uint32_t>(text_.size());
      break;
    case NPVariantType_Object:
      v.value.objectValue = object_;
      break;
    default:
      break;
  }
  return v;
}

}  // namespace fp::testing::npapi
