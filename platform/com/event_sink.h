// The client side of events: a sink for one event dispinterface and the advise that links it.
#pragma once

#include "platform/com/object.h"

#include <ocidl.h>

namespace fp::com {

// An IDispatch sink for the dispinterface `events`. Each event reaches OnEvent, on whatever
// thread the source fires it. With type information (the dispinterface's own, from its type
// library) the sink also answers GetTypeInfo and GetIDsOfNames.
class EventSink : public ComObject<IDispatch> {
 public:
  explicit EventSink(const IID& events, ComPtr<ITypeInfo> typeInfo = nullptr) noexcept
      : events_(events), typeInfo_(std::move(typeInfo)) {}

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override;

 protected:
  // One event; its arguments are read with EventArgument. Exceptions are turned into
  // E_UNEXPECTED before they reach the source.
  virtual HRESULT OnEvent(DISPID id, const DISPPARAMS& params) = 0;
  void* FindOtherInterface(REFIID iid) noexcept override;

 private:
  const IID events_;
  ComPtr<ITypeInfo> typeInfo_;
};

// Argument `index` of an event in declaration order (DISPPARAMS holds them last to first); null
// when there are fewer arguments.
const VARIANT* EventArgument(const DISPPARAMS& params, UINT index) noexcept;

// One advise of a sink to a source's connection point; unadvises when it ends.
class AdviseConnection {
 public:
  AdviseConnection() noexcept = default;
  AdviseConnection(const AdviseConnection&) = delete;
  AdviseConnection& operator=(const AdviseConnection&) = delete;
  AdviseConnection(AdviseConnection&& other) noexcept;
  AdviseConnection& operator=(AdviseConnection&& other) noexcept;
  ~AdviseConnection() { Unadvise(); }

  // Finds the connection point of `events` on `source` and advises `sink` to it.
  HRESULT Advise(IUnknown* source, const IID& events, IUnknown* sink);
  HRESULT Unadvise() noexcept;

 private:
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

}  // namespace fp::com
