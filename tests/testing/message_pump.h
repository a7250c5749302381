// Waiting in a test on the window thread: messages keep flowing while it waits.
#pragma once

#include <chrono>
#include <functional>

namespace fp::testing {

// Dispatches this thread's messages until `done` holds or `limit` has passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

// Dispatches the messages that are waiting now.
void PumpPending();

}  // namespace fp::testing
