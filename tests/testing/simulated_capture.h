// The setting of a capture test over the simulated module: the product's libraries registered in
// process, generated presses queued, the sensor plugged or unplugged. Each helper fails the
// calling test when it cannot do its part.
#pragma once

#include <cstdint>

namespace fp::testing {

// Registers a library of the build that lies beside the test program, as its installer would.
void RegisterBuiltLibrary(const wchar_t* name);

// Queues the generated presses `first` to `first + count - 1` of the finger `seed`.
void QueueFinger(std::uint64_t seed, int first, int count);

// Plugs or unplugs the simulated sensor, for its module and for the device list alike.
void SetPlugged(bool plugged);

}  // namespace fp::testing
