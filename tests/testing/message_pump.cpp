#include "tests/testing/message_pump.h"

#include <windows.h>

namespace fp::testing {

void PumpPending() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) return done();
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait < 50 ? wait : 50),
                                QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

}  // namespace fp::testing
