// Script methods as tables of name, arguments and one call. A table binds its names to the
// browser's identifiers once per instance start; a call is looked up by identifier, its argument
// count and text arguments are checked, and only then is the entry's call made. A call that
// fails sets no result and changes nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/npapi/owners.h"

namespace fp::npapi {

// The arguments of a call whose count and kinds were checked against its entry.
class ScriptArgs {
 public:
  explicit ScriptArgs(std::span<const NPVariant> values) noexcept : values_(values) {}
  std::size_t size() const noexcept { return values_.size(); }
  // A text argument's bytes ('t' in the signature).
  std::string Text(std::size_t index) const;
  // A number argument ('n'); see VariantNumber.
  std::int32_t Number(std::size_t index) const noexcept;

 private:
  std::span<const NPVariant> values_;
};

// What a call answers.
class Reply {
 public:
  static Reply Failure() { return Reply(Failed{}); }
  // Success with no value: the result stays undefined.
  static Reply Nothing() { return Reply(std::monostate{}); }
  static Reply Number(std::int32_t value) { return Reply(value); }
  static Reply Text(std::string text) { return Reply(std::move(text)); }

  // Hands the value to the browser; false for a failure or when a text cannot be allocated.
  bool Deliver(NPVariant* result) &&;

 private:
  struct Failed {};
  using Value = std::variant<Failed, std::monostate, std::int32_t, std::string>;
  explicit Reply(Value value) : value_(std::move(value)) {}
  Value value_;
};

// The argument list of a method: one letter per argument, 't' a text (must be a string), 'n' a
// number, 'a' anything; a final '.' allows any further arguments. "" takes none, "." any number,
// "t." a text and then anything.
bool SignatureAccepts(std::string_view signature, std::span<const NPVariant> args) noexcept;

// Names bound to the browser's identifiers.
class IdentifierSet {
 public:
  explicit IdentifierSet(std::vector<const char*> names) : names_(std::move(names)) {}
  // Asks the browser for the identifier of every name; the browser keeps equal names equal, so
  // binding again only refreshes the same values.
  void Bind();
  // The position of `id` among the names, or -1.
  int Find(NPIdentifier id) const noexcept;

 private:
  std::vector<const char*> names_;
  std::vector<NPIdentifier> ids_;
};

// A table of methods over a `Target`: what a call acts on (an instance, a core), found by the
// object at call time; a missing target fails every call of the table.
template <typename Target>
struct ScriptMethod {
  const char* name;
  const char* signature;
  Reply (*call)(Target& target, const ScriptArgs& args);
};

template <typename Target>
class MethodTable {
 public:
  MethodTable(std::initializer_list<ScriptMethod<Target>> methods)
      : methods_(methods), names_(NamesOf(methods_)) {}

  void Bind() { names_.Bind(); }
  bool Has(NPIdentifier id) const noexcept { return names_.Find(id) >= 0; }

  // Calls the method named `id` on `target` (null when there is none) and fills `result`;
  // false when the name is not in the table, the arguments do not match or the call fails.
  bool Invoke(NPIdentifier id, Target* target, const NPVariant* args, std::uint32_t argCount,
              NPVariant* result) const {
    const int index = names_.Find(id);
    if (index < 0) return false;
    const ScriptMethod<Target>& method = methods_[static_cast<std::size_t>(index)];
    const std::span<const NPVariant> values(args, args ? argCount : 0);
    if (!SignatureAccepts(method.signature, values) || target == nullptr) return false;
    return method.call(*target, ScriptArgs(values)).Deliver(result);
  }

 private:
  static std::vector<const char*> NamesOf(const std::vector<ScriptMethod<Target>>& methods) {
    std::vector<const char*> names;
    for (const auto& m : methods) names.push_back(m.name);
    return names;
  }
  std::vector<ScriptMethod<Target>> methods_;
  IdentifierSet names_;
};

}  // namespace fp::npapi
