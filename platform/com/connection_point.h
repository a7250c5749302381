// A connection point for one event dispinterface, embedded in the object that fires it.
#pragma once

#include "platform/com/com_ptr.h"

#include <ocidl.h>

#include <mutex>
#include <span>
#include <vector>

namespace fp::com {

// Keeps the advised sinks of one event dispinterface and calls them. Its references are those of
// the container object it is a member of. Advise, Unadvise and Fire may run on different threads
// at once: a sink unadvised before an event starts to be delivered to it does not get that event,
// and a sink is held while it is being called, so an unadvise from inside a handler is safe.
class ConnectionPoint final : public IConnectionPoint {
 public:
  // `container` is the owning object's IConnectionPointContainer; `events` the dispinterface id.
  ConnectionPoint(IConnectionPointContainer& container, const IID& events) noexcept
      : container_(container), events_(events) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;
  ~ConnectionPoint() = default;

  const IID& EventsId() const noexcept { return events_; }

  // Calls Invoke(id, DISPATCH_METHOD) on each advised sink in the order advised, with the
  // arguments given in declaration order. Answers the last sink's result, S_OK when none.
  HRESULT Fire(DISPID id, std::span<const VARIANT> arguments);
  // As Fire, but a sink whose Invoke raises an exception (C++ or structured) is passed over and
  // the event goes on to the next sink; such a sink's result counts as a failure.
  HRESULT FirePastFaults(DISPID id, std::span<const VARIANT> arguments);
  // Drops every sink (the owner's teardown).
  void Clear() noexcept;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return container_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return container_.Release(); }

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

 private:
  struct Connection {
    DWORD cookie;
    ComPtr<IDispatch> sink;
  };
  HRESULT FireEach(DISPID id, std::span<const VARIANT> arguments, bool pastFaults);
  // The sink with the lowest cookie above `after`, held; null when there is none.
  ComPtr<IDispatch> NextSink(DWORD after, DWORD& cookie) const;

  IConnectionPointContainer& container_;
  const IID events_;
  mutable std::mutex lock_;
  std::vector<Connection> connections_;  // ordered by cookie
  DWORD lastCookie_ = 0;
};

// IConnectionPointContainer::EnumConnectionPoints and FindConnectionPoint over an object's
// connection points.
HRESULT EnumConnectionPointsOf(std::span<ConnectionPoint* const> points,
                               IEnumConnectionPoints** out) noexcept;
HRESULT FindConnectionPointIn(std::span<ConnectionPoint* const> points, REFIID iid,
                              IConnectionPoint** out) noexcept;

}  // namespace fp::com
