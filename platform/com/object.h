// The reference-counted base of this project's COM objects.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/module_lock.h"

#include <atomic>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace fp::com {

// The interface a base class stands for: the base itself, or its `Interface` member type for
// implementation helpers such as DispatchImpl.
template <typename Base, typename = void>
struct InterfaceOf {
  using type = Base;
};
template <typename Base>
struct InterfaceOf<Base, std::void_t<typename Base::Interface>> {
  using type = typename Base::Interface;
};

// Implements IUnknown for an object that derives from `Bases`. QueryInterface answers each base's
// interface, IUnknown (through the first base) and IDispatch (through the first base that derives
// from it); FindOtherInterface answers the rest, such as the bases of a derived interface.
// An object counts toward the module's references for as long as it lives.
template <typename... Bases>
class ComObject : public Bases... {
  static_assert(sizeof...(Bases) > 0);
  using First = std::tuple_element_t<0, std::tuple<Bases...>>;

 public:
  ComObject() noexcept { AddModuleReference(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() { ReleaseModuleReference(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = Find(iid);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  // This object as IUnknown, through its first base: its COM identity.
  IUnknown* Identity() noexcept { return static_cast<First*>(this); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      // A reference taken and dropped while the object is being destroyed (a window message
      // during teardown, a callback from a member being released) must not delete it again.
      references_ = kDestroying;
      FinalRelease();
    }
    return left;
  }

 protected:
  // The last reference is gone. An object whose last release may come from inside a call of its
  // own (an event it fires, say) overrides this to finish that call first.
  virtual void FinalRelease() noexcept { delete this; }

  virtual void* FindOtherInterface(REFIID) noexcept { return nullptr; }

 private:
  void* Find(REFIID iid) noexcept {
    if (iid == IID_IUnknown) return Identity();
    void* found = nullptr;
    ((found = found ? found : Match<Bases>(iid)), ...);
    if (!found && iid == IID_IDispatch) {
      ((found = found ? found : AsDispatch<Bases>()), ...);
    }
    return found ? found : FindOtherInterface(iid);
  }
  // Answers the interface pointer itself, which differs from the base's address when a base
  // implements several interfaces and names one of them as its `Interface`.
  template <typename Base>
  void* Match(REFIID iid) noexcept {
    using Answered = typename InterfaceOf<Base>::type;
    return iid == __uuidof(Answered) ? static_cast<Answered*>(static_cast<Base*>(this)) : nullptr;
  }
  template <typename Base>
  void* AsDispatch() noexcept {
    if constexpr (std::is_base_of_v<IDispatch, Base>) {
      return static_cast<IDispatch*>(static_cast<Base*>(this));
    } else {
      return nullptr;
    }
  }

  static constexpr ULONG kDestroying = 1u << 30;
  std::atomic<ULONG> references_{0};
};

// Creates an object with the first reference held by the result; null when out of memory.
template <typename Object, typename... Args>
ComPtr<Object> MakeObject(Args&&... args) {
  return ComPtr<Object>(new (std::nothrow) Object(std::forward<Args>(args)...));
}

}  // namespace fp::com
