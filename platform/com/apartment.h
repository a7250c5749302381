// COM on the calling thread for the life of one object.
#pragma once

#include <objbase.h>

namespace fp::com {

// Initialises COM on this thread (COINIT_APARTMENTTHREADED by default) and uninitialises it when
// it ends, if the initialisation succeeded. Not movable: it belongs to the thread and scope.
class ComApartment {
 public:
  explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED) noexcept
      : result_(::CoInitializeEx(nullptr, model)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }

  // S_OK, S_FALSE (already initialised in the same model) or the failure, such as
  // RPC_E_CHANGED_MODE.
  HRESULT result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

}  // namespace fp::com
