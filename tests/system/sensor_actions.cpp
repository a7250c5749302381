#include "tests/system/sensor_actions.h"

#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/printgen/print_generator.h"
#include "tests/testing/message_pump.h"

namespace fp::shake {

bool PressFinger(std::uint64_t finger, int impression) {
  return sim::QueuePress(
      printgen::GenerateImpression(finger, impression, sim::kImageWidth, sim::kImageHeight).pixels);
}

void SetPlugged(bool plugged) {
  if (plugged) {
    sim::Plug();
  } else {
    sim::Unplug();
  }
  sim::SetUsbDevicePresent(plugged);
  sim::AnnounceUsbDevice(plugged);
}

bool WaitForPressesTaken(std::chrono::milliseconds limit) {
  return testing::PumpUntil([] { return sim::ReadStatus().queuedPresses == 0; }, limit);
}

void ResetSensor() {
  sim::ResetModule();
  if (!sim::ReadStatus().plugged) SetPlugged(true);
}

}  // namespace fp::shake
