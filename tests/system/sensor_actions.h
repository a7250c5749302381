// The simulated sensor as the run works it, beyond what every capture test does with it.
#pragma once

#include <chrono>

namespace fp::shake {

// Pulls or plugs the cable and tells the windows, as the system would.
void PullOrPlug(bool plugged);
// Until the sensor has taken every queued press, or `limit` has passed; pumps meanwhile.
bool WaitForPressesTaken(std::chrono::milliseconds limit);
// Plugged, no presses waiting, no fault.
void ResetSensor();

}  // namespace fp::shake
