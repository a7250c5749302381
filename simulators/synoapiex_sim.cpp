// SynoAPIEx.dll, simulated: one module whose state lives in module_state, so that sensorsim and
// tests in other processes plug, unplug, press and break it.
#include "sensor_driver/synoapiex.h"
#include "simulators/module_state.h"

#include <cstring>

namespace {

using fp::sim::Fault;
using fp::sim::ModuleState;

constexpr int kOk = 0;
constexpr int kFailed = -1;
constexpr int kNoFinger = 2;
constexpr DWORD kSimulatedFaultCode = 0xE0000D38;

std::int32_t HandleValue(HANDLE handle) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle));
}

// Raised only after the state lock is released, so that the lock is never abandoned.
void RaiseFault(Fault fault) {
  if (fault == Fault::RaiseException) {
    ::RaiseException(kSimulatedFaultCode, 0, 0, nullptr);
  } else if (fault == Fault::AccessViolation) {
    volatile int* nowhere = nullptr;
    *nowhere = 0;
  }
}

}  // namespace

extern "C" {

int __stdcall PSAutoOpen(HANDLE* handle, int* deviceType, unsigned, unsigned, int) {
  int result = kFailed;
  fp::sim::WithModuleState([&](ModuleState& s) {
    if (!s.plugged || s.fault == Fault::FailOpen) return;
    const std::int32_t opened = fp::sim::OpenHandle(s);
    if (opened == 0) return;
    if (handle) *handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(opened));
    if (deviceType) *deviceType = 2;
    result = kOk;
  });
  return result;
}

int __stdcall PSLoadChar(HANDLE handle, unsigned, int, int) {
  int result = kFailed;
  fp::sim::WithModuleState([&](ModuleState& s) {
    if (fp::sim::HandleAlive(s, HandleValue(handle))) result = kOk;
  });
  return result;
}

int __stdcall PSUpChar(HANDLE handle, unsigned, int, unsigned char* record, int* length) {
  int result = kFailed;
  Fault fault = Fault::None;
  fp::sim::WithModuleState([&](ModuleState& s) {
    if (!fp::sim::HandleAlive(s, HandleValue(handle)) || s.fault == Fault::FailRecord) return;
    fault = s.fault;
    if (fault == Fault::RaiseException || fault == Fault::AccessViolation) return;
    std::memset(record, 0, fp::sim::kRecordBytes);
    std::memcpy(record + fp::sim::kModelOffset, s.model, std::strlen(s.model));
    std::memcpy(record + fp::sim::kSerialOffset, s.serial, fp::sim::kSerialLength);
    if (length) *length = fp::sim::kRecordBytes;
    result = kOk;
  });
  RaiseFault(fault);
  return result;
}

int __stdcall PSGetImage(HANDLE handle, unsigned) {
  int result = kFailed;
  fp::sim::WithModuleState([&](ModuleState& s) {
    if (!fp::sim::HandleAlive(s, HandleValue(handle))) return;
    result = s.queueCount > 0 ? kOk : kNoFinger;
  });
  return result;
}

int __stdcall PSUpImage(HANDLE handle, unsigned, unsigned char* image, int* length) {
  int result = kFailed;
  fp::sim::WithModuleState([&](ModuleState& s) {
    if (!fp::sim::HandleAlive(s, HandleValue(handle)) || s.queueCount == 0) return;
    const std::uint8_t* press = s.queue[s.queueHead];
    s.queueHead = (s.queueHead + 1) % fp::sim::kQueueCapacity;
    --s.queueCount;
    if (s.fault == Fault::FailRead) return;
    // The module reads the finger upside down; the driver turns it back.
    for (int row = 0; row < fp::sim::kImageHeight; ++row) {
      std::memcpy(image + row * fp::sim::kImageWidth,
                  press + (fp::sim::kImageHeight - 1 - row) * fp::sim::kImageWidth,
                  fp::sim::kImageWidth);
    }
    if (length) *length = fp::sim::kImageBytes;
    result = kOk;
  });
  return result;
}

int __stdcall PSCloseDeviceEx(HANDLE handle) {
  int result = kFailed;
  fp::sim::WithModuleState([&](ModuleState& s) {
    const int slot = fp::sim::FindHandle(s, HandleValue(handle));
    if (slot < 0) return;
    s.handles[slot] = 0;
    result = kOk;
  });
  return result;
}

int __stdcall PSGetUSBDevNum(int* count) {
  fp::sim::WithModuleState([&](ModuleState& s) {
    if (count) *count = s.plugged ? 1 : 0;
  });
  return kOk;
}

}  // extern "C"
