/*
 * Works the simulated module through its own shared state, without a front end.
 */
#include "tests/system/sensor_actions.h"

#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace fp::shake {

void PullOrPlug(bool plugged) {
  testing::SetPlugged(plugged);
  sim::AnnounceUsbDevice(plugged);
}

bool WaitForPressesTaken(std::chrono::milliseconds limit) {
  return testing::PumpUntil([] { return sim::ReadStatus().queuedPresses == 0; }, limit);
}

void ResetSensor() {
  sim::ResetModule();
  // Plugs in only when the state reads unplugged, so resetting a plugged sensor announces nothing
  // here.
  if (!sim::ReadStatus().plugged) PullOrPlug(true);
}

}  // namespace fp::shake
