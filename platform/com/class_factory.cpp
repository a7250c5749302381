#include "platform/com/class_factory.h"

#include "platform/win32/structured_guard.h"

namespace fp::com {

HRESULT STDMETHODCALLTYPE ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return win32::GuardHresult([&] { return creator_(outer, iid, out); });
}

HRESULT STDMETHODCALLTYPE ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    AddModuleReference();
  } else {
    ReleaseModuleReference();
  }
  return S_OK;
}

HRESULT GetClassObject(std::span<const CreatableClass> classes, REFCLSID clsid, REFIID iid,
                       void** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const CreatableClass& entry : classes) {
    if (*entry.clsid == clsid) {
      ComPtr<ClassFactory> factory = MakeObject<ClassFactory>(entry.creator);
      if (!factory) return E_OUTOFMEMORY;
      return factory->QueryInterface(iid, out);
    }
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace fp::com
