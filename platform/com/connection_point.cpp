#include "platform/com/connection_point.h"

#include "platform/com/enumerator.h"
#include "platform/win32/structured_guard.h"

#include <olectl.h>

#include <algorithm>

namespace fp::com {

HRESULT ConnectionPoint::Fire(DISPID id, std::span<const VARIANT> arguments) {
  return FireEach(id, arguments, false);
}

HRESULT ConnectionPoint::FirePastFaults(DISPID id, std::span<const VARIANT> arguments) {
  return FireEach(id, arguments, true);
}

HRESULT ConnectionPoint::FireEach(DISPID id, std::span<const VARIANT> arguments, bool pastFaults) {
  // Invoke takes its arguments last to first.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  HRESULT last = S_OK;
  DWORD cookie = 0;
  while (ComPtr<IDispatch> sink = NextSink(cookie, cookie)) {
    UniqueVariant result;
    IDispatch* const target = sink.get();
    VARIANT* const answer = result.get();
    const auto invoke = [&] {
      return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, answer,
                            nullptr, nullptr);
    };
    last = pastFaults ? win32::GuardHresult(invoke) : invoke();
  }
  return last;
}

ComPtr<IDispatch> ConnectionPoint::NextSink(DWORD after, DWORD& cookie) const {
  std::lock_guard guard(lock_);
  const auto next = std::find_if(connections_.begin(), connections_.end(),
                                 [after](const Connection& c) { return c.cookie > after; });
  if (next == connections_.end()) return nullptr;
  cookie = next->cookie;
  return next->sink;
}

void ConnectionPoint::Clear() noexcept {
  std::vector<Connection> dropped;
  {
    std::lock_guard guard(lock_);
    dropped.swap(connections_);
  }
  // Released outside the lock: a sink's destructor may call back into this object.
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = events_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE
ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  *out = ComPtr<IConnectionPointContainer>(&container_).detach();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  ComPtr<IDispatch> events;
  if (FAILED(sink->QueryInterface(events_, events.put_void())) || !events) {
    return CONNECT_E_CANNOTCONNECT;
  }
  try {
    std::lock_guard guard(lock_);
    connections_.push_back({++lastCookie_, std::move(events)});
    *cookie = lastCookie_;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::Unadvise(DWORD cookie) {
  ComPtr<IDispatch> dropped;
  {
    std::lock_guard guard(lock_);
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [cookie](const Connection& c) { return c.cookie == cookie; });
    if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
    dropped = std::move(found->sink);
    connections_.erase(found);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (!connections) return E_POINTER;
  *connections = nullptr;
  try {
    std::vector<CONNECTDATA> snapshot;
    {
      std::lock_guard guard(lock_);
      for (const Connection& c : connections_) snapshot.push_back({c.sink.get(), c.cookie});
      // The enumerator takes its own references before the lock is let go.
      auto enumerator = MakeObject<ConnectionEnumerator>(std::move(snapshot));
      if (!enumerator) return E_OUTOFMEMORY;
      *connections = enumerator.detach();
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT EnumConnectionPointsOf(std::span<ConnectionPoint* const> points,
                               IEnumConnectionPoints** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    auto enumerator = MakeObject<ConnectionPointEnumerator>(
        std::vector<IConnectionPoint*>(points.begin(), points.end()));
    if (!enumerator) return E_OUTOFMEMORY;
    *out = enumerator.detach();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT FindConnectionPointIn(std::span<ConnectionPoint* const> points, REFIID iid,
                              IConnectionPoint** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (ConnectionPoint* point : points) {
    if (point->EventsId() == iid) {
      point->AddRef();
      *out = point;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace fp::com
