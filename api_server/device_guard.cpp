#include "api_server/device_guard.h"

#include "api_server/result_codes.h"
#include "platform/win32/debug_trace.h"

#include <array>
#include <mutex>

namespace fp::api {
namespace {

constexpr int kCodeSlots = 100;
// A handover never takes longer than the holder's answer; the wait for the lock allows for it.
constexpr DWORD kLockMilliseconds = 2 * kHolderAnswerMilliseconds + 1000;

struct Holder {
  volatile LONG64 ticket;        // process id in the high half, a number of the process in the low
  volatile LONG64 processStart;  // the process's creation time, against reused process ids
};

// Shared by every process that loads the library.
__attribute__((section("SharedDa"), shared)) volatile LONG g_DeviceInUse[kCodeSlots] = {0};
__attribute__((section("SharedDa"), shared)) Holder g_DeviceHolders[kCodeSlots] = {{0, 0}};

bool Guarded(int deviceCode) {
  return deviceCode >= kFirstGuardedCode && deviceCode <= kLastGuardedCode;
}

std::uint64_t ProcessStart(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return std::uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

std::uint64_t NewTicket() {
  static std::atomic<std::uint32_t> counter{0};
  return std::uint64_t(GetCurrentProcessId()) << 32 | ++counter;
}

}  // namespace

// The named objects of one device code, made (or opened) once per process and kept until the
// library is unloaded.
struct CodeObjects {
  HANDLE request = nullptr;  // the release event: set to ask the holder to close
  HANDLE answer = nullptr;   // set by the holder once it has closed
  HANDLE lock = nullptr;     // serialises handovers of the code across processes
};

namespace {

const CodeObjects& ObjectsOf(int deviceCode) {
  static std::mutex mutex;
  static std::array<CodeObjects, kCodeSlots> objects;
  static std::array<win32::UniqueHandle, 3 * kCodeSlots> owners;
  const std::lock_guard lock(mutex);
  CodeObjects& found = objects[std::size_t(deviceCode)];
  if (!found.request) {
    const std::wstring name = ReleaseEventName(deviceCode);
    auto& request = owners[std::size_t(3 * deviceCode)];
    auto& answer = owners[std::size_t(3 * deviceCode + 1)];
    auto& guard = owners[std::size_t(3 * deviceCode + 2)];
    request.reset(CreateEventW(nullptr, FALSE, FALSE, name.c_str()));
    answer.reset(CreateEventW(nullptr, FALSE, FALSE, (name + L"_answer").c_str()));
    guard.reset(CreateMutexW(nullptr, FALSE, (name + L"_lock").c_str()));
    found = {request.get(), answer.get(), guard.get()};
  }
  return found;
}

// Made as the library loads: the release events of every guarded code exist while any process
// has the library loaded.
const struct ReleaseEventsAtLoad {
  ReleaseEventsAtLoad() {
    for (int code = kFirstGuardedCode; code <= kLastGuardedCode; ++code) ObjectsOf(code);
  }
} g_releaseEventsAtLoad;

// Holds the code's cross-process lock; a holder that died with it leaves it abandoned, which
// counts as taken.
class CodeLock {
 public:
  explicit CodeLock(HANDLE mutex) : mutex_(mutex) {
    const DWORD wait = WaitForSingleObject(mutex_, kLockMilliseconds);
    held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  CodeLock(const CodeLock&) = delete;
  CodeLock& operator=(const CodeLock&) = delete;
  ~CodeLock() {
    if (held_) ReleaseMutex(mutex_);
  }
  bool held() const { return held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

void ClearHolder(int deviceCode) {
  InterlockedExchange64(&g_DeviceHolders[deviceCode].ticket, 0);
  InterlockedExchange(&g_DeviceInUse[deviceCode], 0);
}

// Clears the record only while it still names `ticket`.
void ReleaseHolder(int deviceCode, std::uint64_t ticket) {
  if (InterlockedCompareExchange64(&g_DeviceHolders[deviceCode].ticket, 0, LONG64(ticket)) ==
      LONG64(ticket))
    InterlockedExchange(&g_DeviceInUse[deviceCode], 0);
}

// The recorded holder's process while it still runs. A process that we may not open (another
// user's, a protected one) runs all the same: it is live, only without a handle to watch.
struct HolderProcess {
  bool live = false;
  win32::UniqueHandle handle;
};

HolderProcess LiveHolderProcess(int deviceCode) {
  const std::uint64_t ticket = std::uint64_t(g_DeviceHolders[deviceCode].ticket);
  const std::uint64_t start = std::uint64_t(g_DeviceHolders[deviceCode].processStart);
  if (ticket == 0) return {};
  win32::UniqueHandle process(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(ticket >> 32)));
  if (!process) return {GetLastError() == ERROR_ACCESS_DENIED, {}};
  if (WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT || ProcessStart(process.get()) != start)
    return {};
  return {true, std::move(process)};
}

// Under the code's lock: asks the recorded holder to close and waits for its answer.
short TakeFromHolder(int deviceCode, const CodeObjects& objects) {
  if (g_DeviceInUse[deviceCode] == 0 || g_DeviceHolders[deviceCode].ticket == 0) return kOk;
  const HolderProcess holder = LiveHolderProcess(deviceCode);
  if (holder.live) {
    ResetEvent(objects.answer);
    SetEvent(objects.request);
    // The holder's end answers too, when its process can be watched.
    const HANDLE waits[] = {objects.answer, holder.handle.get()};
    const DWORD wait =
        WaitForMultipleObjects(holder.handle ? 2 : 1, waits, FALSE, kHolderAnswerMilliseconds);
    if (wait == WAIT_TIMEOUT || wait == WAIT_FAILED) {
      ResetEvent(objects.request);
      win32::Trace("ReleaseDevice holder did not answer");
      return kErrHolderSilent;
    }
  }
  ResetEvent(objects.request);
  ClearHolder(deviceCode);
  return kOk;
}

}  // namespace

std::wstring ReleaseEventName(int deviceCode) {
  std::wstring digits;
  for (unsigned value = unsigned(deviceCode); value != 0; value >>= 1)
    digits.insert(digits.begin(), wchar_t(L'0' + (value & 1)));
  return L"CWJ_KUT" + (digits.empty() ? std::wstring(L"0") : digits);
}

bool DeviceCodeInUse(int deviceCode) {
  return Guarded(deviceCode) && g_DeviceInUse[deviceCode] != 0;
}

DeviceGuard::DeviceGuard(std::function<short()> open, std::function<void()> close,
                         std::function<void()> taken)
    : open_(std::move(open)), close_(std::move(close)), taken_(std::move(taken)) {}

short DeviceGuard::Open(int deviceCode, int mode) {
  if (mode != kTakeFromHolderMode && opened_) return kOk;
  // An opening under another code gives that code's record up first, under its own lock.
  if (deviceThread_.joinable() && deviceCode != deviceCode_) Close();
  if (!Guarded(deviceCode)) {
    const short result = open_();
    if (result != kOk) return result;
    deviceCode_ = deviceCode;
    opened_ = true;
    return kOk;
  }
  const CodeObjects& objects = ObjectsOf(deviceCode);
  const CodeLock lock(objects.lock);
  if (!lock.held()) return kErrHolderSilent;
  if (mode == kTakeFromHolderMode) {
    reopening_ = true;
    const short taken = TakeFromHolder(deviceCode, objects);
    reopening_ = false;
    if (taken != kOk) return taken;
  }
  // This guard's own earlier opening: closed already when it was the holder, else now.
  EndDeviceThread();
  if (opened_.exchange(false)) close_();
  const short result = open_();
  if (result != kOk) return result;
  opened_ = true;
  deviceCode_ = deviceCode;
  // A mode-0 opening beside a live holder stays unregistered and closes by itself.
  const bool free = g_DeviceInUse[deviceCode] == 0 || !LiveHolderProcess(deviceCode).live;
  if (!free) return kOk;
  ticket_ = NewTicket();
  g_DeviceHolders[deviceCode].processStart = LONG64(ProcessStart(GetCurrentProcess()));
  InterlockedExchange64(&g_DeviceHolders[deviceCode].ticket, LONG64(ticket_));
  InterlockedExchange(&g_DeviceInUse[deviceCode], 1);
  ResetEvent(objects.request);
  stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  giveUp_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  deviceThread_ = std::thread(&DeviceGuard::DeviceThread, this, objects, deviceCode, ticket_);
  return kOk;
}

thread_local bool t_onDeviceThread = false;

bool DeviceGuard::OnDeviceThread() { return t_onDeviceThread; }

void DeviceGuard::DeviceThread(const CodeObjects& objects, int deviceCode, std::uint64_t ticket) {
  t_onDeviceThread = true;
  const HANDLE waits[] = {objects.request, stop_.get(), giveUp_.get()};
  const DWORD wait = WaitForMultipleObjects(3, waits, FALSE, INFINITE);
  // Ended by Close or a new Open: they hold the code's lock and close the sensor themselves.
  if (wait == WAIT_OBJECT_0 + 1 || wait == WAIT_FAILED) return;
  bool tell = false;
  if (wait == WAIT_OBJECT_0) {
    const bool closed = opened_.exchange(false);
    if (closed) close_();
    // Read before the answer lets this guard's own reopening go on; that one needs no notice.
    tell = closed && taken_ && !reopening_;
    SetEvent(objects.answer);
  }
  // A requester that still waits clears the record under the code's lock. One that gave up,
  // or a closer that could not wait, left it to us: it is given up under the lock too, and
  // only while it still names us, so that no later holder's flag is cleared.
  const HANDLE locked[] = {objects.lock, stop_.get()};
  const DWORD taken = WaitForMultipleObjects(2, locked, FALSE, kLockMilliseconds);
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED_0) {
    ReleaseHolder(deviceCode, ticket);
    ReleaseMutex(objects.lock);
  }
  // Last: the client may close or release this guard from inside.
  if (tell) taken_();
}

void DeviceGuard::EndDeviceThread() {
  if (deviceThread_.joinable()) {
    SetEvent(stop_.get());
    // Called from the client's notice on the device thread itself, which ends on its return.
    if (deviceThread_.get_id() == std::this_thread::get_id()) {
      deviceThread_.detach();
    } else {
      deviceThread_.join();
    }
  }
  ticket_ = 0;
}

void DeviceGuard::CloseWithoutWaiting() {
  if (!deviceThread_.joinable()) {
    if (opened_.exchange(false)) close_();
    return;
  }
  // Lost to the device thread: it is closing the sensor, answers and gives the record up.
  if (!opened_.exchange(false)) return;
  close_();
  SetEvent(giveUp_.get());
}

void DeviceGuard::Close() {
  if (!Guarded(deviceCode_) || !deviceThread_.joinable()) {
    if (deviceThread_.joinable()) EndDeviceThread();
    if (opened_.exchange(false)) close_();
    return;
  }
  const CodeObjects& objects = ObjectsOf(deviceCode_);
  const CodeLock lock(objects.lock);
  // Ours only while the record still names this guard: a handover already replaced it.
  if (ticket_ != 0) ReleaseHolder(deviceCode_, ticket_);
  EndDeviceThread();
  if (opened_.exchange(false)) close_();
}

}  // namespace fp::api
