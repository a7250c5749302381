#include "platform/win32/structured_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fp::win32 {
namespace {

constexpr DWORD kRaisedCode = 0xE0461234;

[[noreturn]] void RaiseStructured() {
  ::RaiseException(kRaisedCode, 0, 0, nullptr);
  __builtin_unreachable();
}

void WriteThroughNull() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

struct GuardCase {
  const char* name;
  void (*body)();
  HRESULT expected;
};

TEST(StructuredGuard, TurnsEveryKindOfFailureIntoAnHresult) {
  const GuardCase cases[] = {
      {"returns", [] {}, S_OK},
      {"C++ exception", [] { throw std::runtime_error("x"); }, E_UNEXPECTED},
      {"allocation failure", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
      {"RaiseException", [] { RaiseStructured(); }, E_UNEXPECTED},
      {"access violation", [] { WriteThroughNull(); }, E_UNEXPECTED},
  };
  for (const GuardCase& c : cases) {
    // Twice each: a fault must leave the handler chain as it was for the next guard.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(GuardHresult([&] {
                  c.body();
                  return S_OK;
                }),
                c.expected)
          << c.name;
    }
  }
}

TEST(StructuredGuard, CarriesTheCodeAndTheResult) {
  EXPECT_EQ(CallCatchingStructured([] { return 41 + 1; }), 42);
  try {
    CallCatchingStructured([] { RaiseStructured(); });
    FAIL() << "no exception";
  } catch (const StructuredException& e) {
    EXPECT_EQ(e.code(), kRaisedCode);
  }
  try {
    CallCatchingStructured([] { WriteThroughNull(); });
    FAIL() << "no exception";
  } catch (const StructuredException& e) {
    // Under user-mode emulation a bad access arrives as an illegal instruction.
    EXPECT_TRUE(e.code() == static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION) ||
                e.code() == static_cast<DWORD>(EXCEPTION_ILLEGAL_INSTRUCTION))
        << std::hex << e.code();
  }
}

TEST(StructuredGuard, InnerGuardCatchesFirstAndOuterStaysArmed) {
  const int code = GuardCode(-1, [] {
    const int inner = GuardCode(-2, [] {
      RaiseStructured();
      return 0;
    });
    EXPECT_EQ(inner, -2);
    RaiseStructured();
    return inner;
  });
  EXPECT_EQ(code, -1);
}

}  // namespace
}  // namespace fp::win32
