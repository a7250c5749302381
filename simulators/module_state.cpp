#include "simulators/module_state.h"

#include "platform/win32/unique_resource.h"

#include <cstring>
#include <mutex>

namespace fp::sim {
namespace {

// Marks an initialised state file; a new layout of ModuleState takes a new value.
constexpr std::uint32_t kMagic = 0x4B333801;

std::wstring ModuleName() {
  wchar_t name[64] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"FP_SENSORSIM_NAME", name, 64);
  return length > 0 && length < 64 ? std::wstring(name, length) : std::wstring(L"default");
}

void Initialise(ModuleState& state) {
  std::memset(&state, 0, sizeof(state));
  state.magic = kMagic;
  std::strcpy(state.model, kDefaultModel);
  std::strcpy(state.serial, kDefaultSerial);
}

// The mapping of this process, opened on first use and kept until the process ends.
class SharedModule {
 public:
  SharedModule() {
    const std::wstring name = ModuleName();
    mutex_.reset(::CreateMutexW(nullptr, FALSE, (L"Local\\fp-sensorsim-" + name).c_str()));
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"fp-sensorsim-" + name + L".state";
    if (!mutex_ || ::WaitForSingleObject(mutex_.get(), kLockWait) == WAIT_TIMEOUT) return;
    file_.reset(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file_) {
      mapping_.reset(::CreateFileMappingW(file_.get(), nullptr, PAGE_READWRITE, 0,
                                          sizeof(ModuleState), nullptr));
    }
    if (mapping_) {
      view_.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ModuleState)));
    }
    if (auto* state = static_cast<ModuleState*>(view_.get()); state && state->magic != kMagic) {
      Initialise(*state);
    }
    ::ReleaseMutex(mutex_.get());
  }

  bool With(const std::function<void(ModuleState&)>& change) {
    auto* state = static_cast<ModuleState*>(view_.get());
    if (!state) return false;
    // An owner that died with the lock leaves it abandoned; the state is whole between changes.
    const DWORD wait = ::WaitForSingleObject(mutex_.get(), kLockWait);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return false;
    try {
      change(*state);
    } catch (...) {
      ::ReleaseMutex(mutex_.get());
      throw;
    }
    ::ReleaseMutex(mutex_.get());
    return true;
  }

 private:
  static constexpr DWORD kLockWait = 10000;
  win32::UniqueHandle mutex_;
  win32::UniqueHandle file_;
  win32::UniqueHandle mapping_;
  win32::UniqueMappedView view_;
};

SharedModule& Shared() {
  static SharedModule shared;
  return shared;
}

void EmptyQueue(ModuleState& state) {
  state.queueHead = 0;
  state.queueCount = 0;
}

}  // namespace

bool WithModuleState(const std::function<void(ModuleState&)>& change) {
  return Shared().With(change);
}

bool Plug() {
  return WithModuleState([](ModuleState& s) {
    s.plugged = 1;
    ++s.generation;
    EmptyQueue(s);
  });
}

bool Unplug() {
  return WithModuleState([](ModuleState& s) {
    s.plugged = 0;
    ++s.generation;
    EmptyQueue(s);
  });
}

bool QueuePress(std::span<const std::uint8_t> pixels) {
  if (pixels.size() != static_cast<size_t>(kImageBytes)) return false;
  bool queued = false;
  WithModuleState([&](ModuleState& s) {
    if (s.queueCount >= kQueueCapacity) return;
    const int slot = (s.queueHead + s.queueCount) % kQueueCapacity;
    std::memcpy(s.queue[slot], pixels.data(), pixels.size());
    ++s.queueCount;
    queued = true;
  });
  return queued;
}

bool SetFault(Fault fault) {
  return WithModuleState([fault](ModuleState& s) { s.fault = fault; });
}

bool SetModel(const std::string& model) {
  if (model.size() >= sizeof(ModuleState::model)) return false;
  return WithModuleState([&](ModuleState& s) {
    std::memset(s.model, 0, sizeof(s.model));
    std::memcpy(s.model, model.data(), model.size());
  });
}

bool ResetModule() {
  return WithModuleState([](ModuleState& s) {
    s.fault = Fault::None;
    std::memset(s.model, 0, sizeof(s.model));
    std::strcpy(s.model, kDefaultModel);
    std::strcpy(s.serial, kDefaultSerial);
    std::memset(s.handles, 0, sizeof(s.handles));
    EmptyQueue(s);
  });
}

ModuleStatus ReadStatus() {
  ModuleStatus status{};
  WithModuleState([&](ModuleState& s) {
    status.plugged = s.plugged != 0;
    status.queuedPresses = s.queueCount;
    for (const std::int32_t handle : s.handles) status.openHandles += handle != 0;
  });
  return status;
}

std::int32_t OpenHandle(ModuleState& state) {
  for (int slot = 0; slot < kMaxOpenHandles; ++slot) {
    if (state.handles[slot] == 0) {
      // Never 0 (no module) nor -1 (the library's invalid handle).
      state.lastHandle = (state.lastHandle % 0xFFFF) + 1;
      state.handles[slot] = 0x4B380000 | state.lastHandle;
      state.handleGeneration[slot] = state.generation;
      return state.handles[slot];
    }
  }
  return 0;
}

int FindHandle(const ModuleState& state, std::int32_t handle) {
  if (handle == 0) return -1;
  for (int slot = 0; slot < kMaxOpenHandles; ++slot) {
    if (state.handles[slot] == handle) return slot;
  }
  return -1;
}

bool HandleAlive(const ModuleState& state, std::int32_t handle) {
  const int slot = FindHandle(state, handle);
  return slot >= 0 && state.plugged && state.handleGeneration[slot] == state.generation;
}

}  // namespace fp::sim
