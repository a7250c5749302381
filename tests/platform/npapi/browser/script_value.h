// A script value as the test page holds it: texts are copied, objects keep a reference of their
// own, given back through the browser when the value goes. A value whose object the browser
// ended with its instance holds nothing more: it reads as that object, and no call reaches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/npapi/plugin_types.h"

namespace fp::testing::npapi {

using fp::npapi::NPObject;
using fp::npapi::NPVariant;
using fp::npapi::NPVariantType;

class ScriptValue {
 public:
  ScriptValue() noexcept = default;  // undefined
  static ScriptValue Null();
  static ScriptValue Bool(bool value);
  static ScriptValue Int(std::int32_t value);
  static ScriptValue Double(double value);
  static ScriptValue Text(std::string value);
  // Adds a reference to `object`.
  static ScriptValue Object(NPObject* object);
  // A copy of `value` (the browser's or the plug-in's); the original stays its owner's.
  static ScriptValue From(const NPVariant& value);

  ScriptValue(const ScriptValue& other);
  ScriptValue& operator=(const ScriptValue& other);
  ScriptValue(ScriptValue&& other) noexcept;
  ScriptValue& operator=(ScriptValue&& other) noexcept;
  ~ScriptValue();

  NPVariantType type() const noexcept { return type_; }
  bool IsUndefined() const noexcept { return type_ == fp::npapi::NPVariantType_Void; }
  bool AsBool() const noexcept { return bool_; }
  std::int32_t AsInt() const noexcept { return int_; }
  double AsDouble() const noexcept { return double_; }
  const std::string& AsText() const noexcept { return text_; }
  NPObject* AsObject() const noexcept { return object_; }
  // The browser's serial number of the object when the value took it.
  std::uint64_t serial() const noexcept { return serial_; }

  // A variant that borrows this value's text or object, for passing as an argument.
  NPVariant Borrow() const noexcept;

 private:
  void Clear() noexcept;
  NPVariantType type_ = fp::npapi::NPVariantType_Void;
  bool bool_ = false;
  std::int32_t int_ = 0;
  double double_ = 0;
  std::string text_;
  NPObject* object_ = nullptr;
  std::uint64_t serial_ = 0;
};

using ScriptArgs = std::vector<ScriptValue>;

}  // namespace fp::testing::npapi
