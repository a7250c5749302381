// The class object that DllGetClassObject hands out for each creatable class.
#pragma once

#include "platform/com/object.h"

#include <span>

namespace fp::com {

// Creates a new object, aggregated when `outer` is set, and answers `iid` of it (the caller's
// IClassFactory::CreateInstance, `out` already cleared). A class that cannot be aggregated
// answers CLASS_E_NOAGGREGATION to an `outer`.
using Creator = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

// Creator for a default-constructible object class that cannot be aggregated.
template <typename Object>
HRESULT CreateObject(IUnknown* outer, REFIID iid, void** out) {
  if (outer) return CLASS_E_NOAGGREGATION;
  ComPtr<Object> object = MakeObject<Object>();
  if (!object) return E_OUTOFMEMORY;
  return object->QueryInterface(iid, out);
}

class ClassFactory final : public ComObject<IClassFactory> {
 public:
  explicit ClassFactory(Creator creator) noexcept : creator_(creator) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  Creator creator_;
};

struct CreatableClass {
  const CLSID* clsid;
  Creator creator;
};

// DllGetClassObject over a table of the module's creatable classes.
HRESULT GetClassObject(std::span<const CreatableClass> classes, REFCLSID clsid, REFIID iid,
                       void** out) noexcept;

}  // namespace fp::com
