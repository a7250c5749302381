// Script objects of the plug-in: a C++ class per kind of object, bound to the browser by one
// class table per kind. The browser allocates and frees them through that table and calls the
// virtual operations below through its other entries; an exception inside an operation answers
// false (or nothing) to the browser and never crosses into it.
#pragma once

#include <cstdint>
#include <new>

#include "platform/npapi/owners.h"

namespace fp::npapi {

class ScriptObject : public NPObject {
 public:
  // `npp` is the instance that created the object; it may be gone by the time the object is
  // called, so operations must not reach through it without checking.
  explicit ScriptObject(NPP npp) noexcept : npp_(npp) {
    _class = nullptr;
    referenceCount = 1;
  }
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;
  virtual ~ScriptObject() = default;

  NPP npp() const noexcept { return npp_; }

  // The browser's operations, in its class table order; each default refuses.
  virtual void Invalidate() {}
  virtual bool HasMethod(NPIdentifier) { return false; }
  virtual bool Invoke(NPIdentifier, const NPVariant*, std::uint32_t, NPVariant*) { return false; }
  virtual bool InvokeDefault(const NPVariant*, std::uint32_t, NPVariant*) { return false; }
  virtual bool HasProperty(NPIdentifier) { return false; }
  virtual bool GetProperty(NPIdentifier, NPVariant*) { return false; }
  virtual bool SetProperty(NPIdentifier, const NPVariant*) { return false; }
  virtual bool RemoveProperty(NPIdentifier) { return false; }
  virtual bool Enumerate(NPIdentifier**, std::uint32_t*) { return false; }
  virtual bool Construct(const NPVariant*, std::uint32_t, NPVariant*) { return false; }

 private:
  NPP npp_;
};

namespace detail {
// The class table of one kind of object; `allocate` makes that kind, the other entries are
// shared by every kind.
NPClass MakeClass(NPAllocateFunctionPtr allocate) noexcept;

template <typename T>
NPObject* __cdecl Allocate(NPP npp, NPClass*) {
  try {
    return new T(npp);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace detail

// The browser's class table for objects of type T (derived from ScriptObject, constructible
// from the creating NPP).
template <typename T>
NPClass* ClassOf() noexcept {
  static NPClass table = detail::MakeClass(&detail::Allocate<T>);
  return &table;
}

// Has the browser create an object of type T for `npp`; empty when the browser cannot.
template <typename T>
ObjectRef CreateScriptObject(NPP npp) noexcept {
  return ObjectRef::Adopt(CreateObject(npp, ClassOf<T>()));
}

}  // namespace fp::npapi
