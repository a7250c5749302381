#include "platform/npapi/script_table.h"

#include <cstring>

namespace fp::npapi {

std::string ScriptArgs::Text(std::size_t index) const {
  return VariantText(values_[index]).value_or(std::string());
}

std::int32_t ScriptArgs::Number(std::size_t index) const noexcept {
  return VariantNumber(values_[index]);
}

bool Reply::Deliver(NPVariant* result) && {
  if (std::holds_alternative<Failed>(value_)) return false;
  if (result == nullptr) return true;
  if (const auto* number = std::get_if<std::int32_t>(&value_)) {
    *result = Int32Variant(*number);
  } else if (const auto* text = std::get_if<std::string>(&value_)) {
    return SetStringResult(*text, result);
  }
  return true;
}

bool SignatureAccepts(std::string_view signature, std::span<const NPVariant> args) noexcept {
  const bool open = !signature.empty() && signature.back() == '.';
  if (open) signature.remove_suffix(1);
  if (open ? args.size() < signature.size() : args.size() != signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    if (signature[i] == 't' && args[i].type != NPVariantType_String) return false;
  }
  return true;
}

void IdentifierSet::Bind() {
  std::vector<NPIdentifier> ids;
  ids.reserve(names_.size());
  for (const char* name : names_) ids.push_back(GetStringIdentifier(name));
  ids_ = std::move(ids);
}

int IdentifierSet::Find(NPIdentifier id) const noexcept {
  if (id == nullptr) return -1;
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace fp::npapi
