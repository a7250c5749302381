// Guards that keep exceptions from crossing a module boundary: C++ exceptions and Windows'
// structured exceptions (access violations, RaiseException) become codes.
#pragma once

#include <windows.h>

#include <exception>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

namespace fp::win32 {

// A structured exception caught by CallCatchingStructured, carried on as a C++ exception.
class StructuredException : public std::exception {
 public:
  explicit StructuredException(DWORD code) noexcept : code_(code) {}
  DWORD code() const noexcept { return code_; }
  const char* what() const noexcept override { return "structured exception"; }

 private:
  DWORD code_;
};

namespace detail {
// Runs callback(context) under a frame that catches every structured exception raised below it.
// Answers 0 when the call returned, otherwise the exception code. `callback` must not let a C++
// exception out.
DWORD RunUnderStructuredFrame(void (*callback)(void*) noexcept, void* context) noexcept;
}  // namespace detail

// Calls body(). A structured exception raised inside it is thrown on from here as
// StructuredException; a C++ exception passes through unchanged. On a structured exception the
// frames between the fault and this call are abandoned without their destructors running, so the
// body should call foreign code with plain values; keep owners and locks outside it.
template <typename Body>
std::invoke_result_t<Body&> CallCatchingStructured(Body&& body) {
  using Result = std::invoke_result_t<Body&>;
  struct Call {
    std::remove_reference_t<Body>* body;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::exception_ptr error;
  } call{&body, {}, nullptr};
  const DWORD code = detail::RunUnderStructuredFrame(
      [](void* context) noexcept {
        auto& c = *static_cast<Call*>(context);
        try {
          if constexpr (std::is_void_v<Result>) {
            (*c.body)();
          } else {
            c.result.emplace((*c.body)());
          }
        } catch (...) {
          c.error = std::current_exception();
        }
      },
      &call);
  if (code != 0) throw StructuredException(code);
  if (call.error) std::rethrow_exception(call.error);
  if constexpr (!std::is_void_v<Result>) return std::move(*call.result);
}

// For a COM method: body() returns an HRESULT. A C++ exception becomes E_OUTOFMEMORY (allocation)
// or E_UNEXPECTED, a structured exception E_UNEXPECTED.
template <typename Body>
HRESULT GuardHresult(Body&& body) noexcept {
  try {
    return CallCatchingStructured(body);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// For an export or callback that answers an integer code: any exception becomes `failure`.
template <typename Code, typename Body>
Code GuardCode(Code failure, Body&& body) noexcept {
  try {
    return CallCatchingStructured(body);
  } catch (...) {
    return failure;
  }
}

}  // namespace fp::win32
