// The simulated fingerprint module's state, shared by every process of the machine: a file
// mapping in the temporary folder, so that it outlives the processes that change it, guarded by
// a named mutex. The environment variable FP_SENSORSIM_NAME picks a separate module (default
// "default"), so that independent runs need not share one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace fp::sim {

inline constexpr int kImageWidth = 256;
inline constexpr int kImageHeight = 288;
inline constexpr int kImageBytes = kImageWidth * kImageHeight;
inline constexpr int kQueueCapacity = 16;
inline constexpr int kMaxOpenHandles = 8;
inline constexpr int kRecordBytes = 512;
inline constexpr int kModelOffset = 20;
inline constexpr int kSerialOffset = 30;
inline constexpr int kSerialLength = 36;

inline constexpr char kDefaultModel[] = "Hask06";
// Lower-case on purpose: the driver hands the serial out in upper case.
inline constexpr char kDefaultSerial[] = "5e1f09c2-7b44-4d1a-a6e3-k38sim000001";

// What the module does wrong until told otherwise.
enum class Fault : std::int32_t {
  None = 0,
  FailOpen,         // PSAutoOpen fails
  FailRecord,       // PSUpChar fails
  FailRead,         // PSUpImage fails; the press is used up
  RaiseException,   // PSUpChar raises a structured exception
  AccessViolation,  // PSUpChar writes through a null pointer
};

struct ModuleState {
  std::uint32_t magic;
  std::int32_t plugged;
  std::int32_t generation;  // changes on every plug and unplug: earlier handles are dead
  Fault fault;
  char model[16];
  char serial[kSerialLength + 1];
  std::int32_t lastHandle;
  std::int32_t handles[kMaxOpenHandles];  // open handles, 0 for a free slot
  std::int32_t handleGeneration[kMaxOpenHandles];
  std::int32_t queueHead;
  std::int32_t queueCount;
  std::uint8_t queue[kQueueCapacity][kImageBytes];  // presses as the user sees them, upright
};

// Runs `change` on the state under the machine-wide lock; false when the state cannot be had.
bool WithModuleState(const std::function<void(ModuleState&)>& change);

// Operations of sensorsim and of tests.
bool Plug();
bool Unplug();
// Queues one 256 x 288 press; false when the queue is full or the size is wrong.
bool QueuePress(std::span<const std::uint8_t> pixels);
bool SetFault(Fault fault);
bool SetModel(const std::string& model);
// Faults off, default model and serial, no presses, no open handles; the plug state stays.
bool ResetModule();

struct ModuleStatus {
  bool plugged;
  int openHandles;
  int queuedPresses;
};
ModuleStatus ReadStatus();

// Handle bookkeeping for the simulated library.
std::int32_t OpenHandle(ModuleState& state);                    // 0 when every slot is taken
int FindHandle(const ModuleState& state, std::int32_t handle);  // slot or -1
bool HandleAlive(const ModuleState& state, std::int32_t handle);

}  // namespace fp::sim
