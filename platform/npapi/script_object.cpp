#include "platform/npapi/script_object.h"

namespace fp::npapi {
namespace {

ScriptObject* Self(NPObject* object) noexcept { return static_cast<ScriptObject*>(object); }

// Runs one operation for the browser; any exception answers `failure`.
template <typename Result, typename Body>
Result Guard(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

void __cdecl Deallocate(NPObject* object) { delete Self(object); }

void __cdecl InvalidateEntry(NPObject* object) {
  Guard(true, [&] {
    Self(object)->Invalidate();
    return true;
  });
}

bool __cdecl HasMethodEntry(NPObject* object, NPIdentifier name) {
  return Guard(false, [&] { return Self(object)->HasMethod(name); });
}

bool __cdecl InvokeEntry(NPObject* object, NPIdentifier name, const NPVariant* args,
                         std::uint32_t argCount, NPVariant* result) {
  return Guard(false, [&] { return Self(object)->Invoke(name, args, argCount, result); });
}

bool __cdecl InvokeDefaultEntry(NPObject* object, const NPVariant* args, std::uint32_t argCount,
                                NPVariant* result) {
  return Guard(false, [&] { return Self(object)->InvokeDefault(args, argCount, result); });
}

bool __cdecl HasPropertyEntry(NPObject* object, NPIdentifier name) {
  return Guard(false, [&] { return Self(object)->HasProperty(name); });
}

bool __cdecl GetPropertyEntry(NPObject* object, NPIdentifier name, NPVariant* result) {
  return Guard(false, [&] { return Self(object)->GetProperty(name, result); });
}

bool __cdecl SetPropertyEntry(NPObject* object, NPIdentifier name, const NPVariant* value) {
  return Guard(false, [&] { return Self(object)->SetProperty(name, value); });
}

bool __cdecl RemovePropertyEntry(NPObject* object, NPIdentifier name) {
  return Guard(false, [&] { return Self(object)->RemoveProperty(name); });
}

bool __cdecl EnumerateEntry(NPObject* object, NPIdentifier** names, std::uint32_t* count) {
  return Guard(false, [&] { return Self(object)->Enumerate(names, count); });
}

bool __cdecl ConstructEntry(NPObject* object, const NPVariant* args, std::uint32_t argCount,
                            NPVariant* result) {
  return Guard(false, [&] { return Self(object)->Construct(args, argCount, result); });
}

}  // namespace

NPClass detail::MakeClass(NPAllocateFunctionPtr allocate) noexcept {
  return NPClass{
      NP_CLASS_STRUCT_VERSION, allocate,          &Deallocate,          &InvalidateEntry,
      &HasMethodEntry,         &InvokeEntry,      &InvokeDefaultEntry,  &HasPropertyEntry,
      &GetPropertyEntry,       &SetPropertyEntry, &RemovePropertyEntry, &EnumerateEntry,
      &ConstructEntry};
}

}  // namespace fp::npapi
