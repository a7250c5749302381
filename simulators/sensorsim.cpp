// sensorsim: works the simulated fingerprint module from outside, for every process.
//   sensorsim plug | unplug          attach or detach the module (both empty the presses)
//   sensorsim press FILE.pgm...      queue presses of 256 x 288 8-bit images
//   sensorsim fault none|open|record|read|raise|crash
//   sensorsim model NAME             the model name the module reports
//   sensorsim reset                  no fault, default model, no presses, no open handles
//   sensorsim status                 plugged, open handles, queued presses
#include "simulators/module_state.h"
#include "simulators/pgm_file.h"
#include "simulators/usb_presence.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fputs(
      "usage: sensorsim plug | unplug | press FILE.pgm... | fault "
      "none|open|record|read|raise|crash | model NAME | reset | status\n",
      stderr);
  return 2;
}

int PlugOrUnplug(bool plug) {
  if (!(plug ? fp::sim::Plug() : fp::sim::Unplug())) {
    std::fputs("sensorsim: the module state cannot be opened\n", stderr);
    return 1;
  }
  if (!fp::sim::SetUsbDevicePresent(plug)) {
    std::fputs("sensorsim: the USB device cannot be shown to the system\n", stderr);
    return 1;
  }
  fp::sim::AnnounceUsbDevice(plug);
  return 0;
}

int Press(int count, char** files) {
  for (int i = 0; i < count; ++i) {
    std::string error;
    const auto pixels = fp::sim::ReadPgm(files[i], error);
    if (!pixels) {
      std::fprintf(stderr, "sensorsim: %s: %s\n", files[i], error.c_str());
      return 1;
    }
    if (!fp::sim::QueuePress(*pixels)) {
      std::fprintf(stderr, "sensorsim: %s: no room for another press\n", files[i]);
      return 1;
    }
  }
  return 0;
}

int SetFault(const char* name) {
  struct Entry {
    const char* name;
    fp::sim::Fault fault;
  } const faults[] = {{"none", fp::sim::Fault::None},
                      {"open", fp::sim::Fault::FailOpen},
                      {"record", fp::sim::Fault::FailRecord},
                      {"read", fp::sim::Fault::FailRead},
                      {"raise", fp::sim::Fault::RaiseException},
                      {"crash", fp::sim::Fault::AccessViolation}};
  for (const Entry& entry : faults) {
    if (std::strcmp(entry.name, name) == 0) return fp::sim::SetFault(entry.fault) ? 0 : 1;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "plug" && argc == 2) return PlugOrUnplug(true);
  if (command == "unplug" && argc == 2) return PlugOrUnplug(false);
  if (command == "press" && argc >= 3) return Press(argc - 2, argv + 2);
  if (command == "fault" && argc == 3) return SetFault(argv[2]);
  if (command == "model" && argc == 3) {
    if (fp::sim::SetModel(argv[2])) return 0;
    std::fputs("sensorsim: a model name has at most 15 characters\n", stderr);
    return 1;
  }
  if (command == "reset" && argc == 2) return fp::sim::ResetModule() ? 0 : 1;
  if (command == "status" && argc == 2) {
    const fp::sim::ModuleStatus status = fp::sim::ReadStatus();
    std::printf("plugged %d\nopen handles %d\nqueued presses %d\n", status.plugged ? 1 : 0,
                status.openHandles, status.queuedPresses);
    return 0;
  }
  return Usage();
}
