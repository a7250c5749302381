// The simulated sensor as the run works it: fingers pressed, the cable pulled and put back.
#pragma once

#include <chrono>
#include <cstdint>

namespace fp::shake {

// Queues impression `impression` (0, 1, 2, ...) of the finger that `finger` names; every
// impression of one finger matches the others.
bool PressFinger(std::uint64_t finger, int impression);
// Pulls or plugs the cable, and tells the windows as the system would.
void SetPlugged(bool plugged);
// Until the sensor has taken every queued press, or `limit` has passed; pumps meanwhile.
bool WaitForPressesTaken(std::chrono::milliseconds limit);
// Plugged, no presses waiting, no fault.
void ResetSensor();

}  // namespace fp::shake
