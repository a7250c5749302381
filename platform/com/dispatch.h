// IDispatch served from a type library that is embedded in a module as a TYPELIB resource.
#pragma once

#include "platform/com/com_ptr.h"

namespace fp::com {

// The type information of `guid` (an interface or dispinterface) from the type library resource
// number `resource` of `module`, loaded without registering it.
HRESULT LoadEmbeddedTypeInfo(HMODULE module, int resource, REFGUID guid, ITypeInfo** info);

// Implements the IDispatch part of the dual interface `DualInterface` by DispInvoke over the
// type information given with UseTypeInfo; `Interface` tells ComObject what to answer for it.
template <typename DualInterface>
class DispatchImpl : public DualInterface {
 public:
  using Interface = DualInterface;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = typeInfo_ ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0 || !typeInfo_) return DISP_E_BADINDEX;
    *info = ComPtr<ITypeInfo>(typeInfo_).detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!typeInfo_) return E_UNEXPECTED;
    return ::DispGetIDsOfNames(typeInfo_.get(), names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!typeInfo_) return E_UNEXPECTED;
    return ::DispInvoke(static_cast<DualInterface*>(this), typeInfo_.get(), id, flags, params,
                        result, exception, argumentError);
  }

 protected:
  // `info` describes DualInterface or an interface it derives from without adding methods.
  void UseTypeInfo(ComPtr<ITypeInfo> info) noexcept { typeInfo_ = std::move(info); }

 private:
  ComPtr<ITypeInfo> typeInfo_;
};

}  // namespace fp::com
