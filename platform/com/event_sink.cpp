#include "platform/com/event_sink.h"

#include "platform/win32/structured_guard.h"

namespace fp::com {

HRESULT STDMETHODCALLTYPE EventSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = typeInfo_ ? 1 : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EventSink::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0 || !typeInfo_) return DISP_E_BADINDEX;
  *info = ComPtr<ITypeInfo>(typeInfo_).detach();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EventSink::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                                   DISPID* ids) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!typeInfo_) return E_NOTIMPL;
  return ::DispGetIDsOfNames(typeInfo_.get(), names, count, ids);
}

HRESULT STDMETHODCALLTYPE EventSink::Invoke(DISPID id, REFIID iid, LCID, WORD, DISPPARAMS* params,
                                            VARIANT* result, EXCEPINFO*, UINT*) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (result) ::VariantInit(result);
  static const DISPPARAMS kNoArguments{};
  return win32::GuardHresult([&] { return OnEvent(id, params ? *params : kNoArguments); });
}

void* EventSink::FindOtherInterface(REFIID iid) noexcept {
  return iid == events_ ? static_cast<IDispatch*>(this) : nullptr;
}

const VARIANT* EventArgument(const DISPPARAMS& params, UINT index) noexcept {
  if (index >= params.cArgs) return nullptr;
  return &params.rgvarg[params.cArgs - 1 - index];
}

AdviseConnection::AdviseConnection(AdviseConnection&& other) noexcept
    : point_(std::move(other.point_)), cookie_(std::exchange(other.cookie_, 0)) {}

AdviseConnection& AdviseConnection::operator=(AdviseConnection&& other) noexcept {
  if (this != &other) {
    Unadvise();
    point_ = std::move(other.point_);
    cookie_ = std::exchange(other.cookie_, 0);
  }
  return *this;
}

HRESULT AdviseConnection::Advise(IUnknown* source, const IID& events, IUnknown* sink) {
  Unadvise();
  if (!source || !sink) return E_POINTER;
  ComPtr<IConnectionPointContainer> container;
  HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.put_void());
  if (FAILED(hr)) return hr;
  ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(events, point.put());
  if (FAILED(hr)) return hr;
  DWORD cookie = 0;
  hr = point->Advise(sink, &cookie);
  if (FAILED(hr)) return hr;
  point_ = std::move(point);
  cookie_ = cookie;
  return S_OK;
}

HRESULT AdviseConnection::Unadvise() noexcept {
  if (cookie_ == 0) return S_FALSE;
  const HRESULT hr = point_->Unadvise(std::exchange(cookie_, 0));
  point_.reset();
  return hr;
}

}  // namespace fp::com
