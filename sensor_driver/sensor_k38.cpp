#include "sensor_driver/sensor_k38.h"

#include "platform/win32/debug_trace.h"
#include "platform/win32/structured_guard.h"
#include "sensor_driver/module_library.h"
#include "sensor_interface/sensor_codes.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

namespace fp::plindev {
namespace {

using win32::Trace;

void UpperCase(std::span<char> text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Row i swaps with row height - 1 - i; an odd middle row stays.
void FlipVertically(std::span<std::uint8_t> image) {
  for (int top = 0, bottom = kImageHeight - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(image.begin() + top * kImageWidth, image.begin() + (top + 1) * kImageWidth,
                     image.begin() + bottom * kImageWidth);
  }
}

const HANDLE kInvalidModule = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// The capture loop. Touches only `run`, never the device object, which may be gone once an
// event handler returns. Answers 0, or DRV_ERR_THREAD_FAILED after a device failure.
DWORD CaptureLoop(CaptureRun& run) {
  Trace("GetImgProc begin");
  if (run.module == kInvalidModule || run.stop) return 0;
  while (!run.stop) {
    if (!run.capturing) {
      const HANDLE waits[] = {run.wake.get(), run.stopped.get()};
      ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      continue;
    }
    // The module is polled, not asked to wait; a close ends the pause at once.
    if (::WaitForSingleObject(run.stopped.get(), kPollMilliseconds) == WAIT_OBJECT_0) break;
    if (!run.capturing) continue;
    int result = MODULE_DEVICE_FAILED;
    try {
      result = module::GetImage(run.module);
      if (result == MODULE_OK) {
        std::fill(run.image.begin(), run.image.end(), std::uint8_t{0});
        if (module::ReadImage(run.module, run.image) != MODULE_OK) continue;
      }
    } catch (const std::exception&) {
      result = MODULE_DEVICE_FAILED;  // a library that faults counts as a failed device
    }
    if (result == MODULE_OK) {
      const std::span<std::uint8_t> pixels(run.image.data(), kImageWidth * kImageHeight);
      FlipVertically(pixels);
      run.target->FireImageEvent(sensor::DISPID_ORIGINAL_IMG_CALLBACK, pixels.data(), kImageWidth,
                                 kImageHeight, sensor::SENSOR_STATE_IMAGE);
      if (run.stop) break;
      run.target->FireImageEvent(sensor::DISPID_STANDARD_IMG_CALLBACK, pixels.data(), kImageWidth,
                                 kImageHeight, sensor::SENSOR_STATE_IMAGE);
    } else if (result == MODULE_DEVICE_FAILED) {
      run.ended = true;  // a handler that opens again must start a new thread
      run.target->FireImageEvent(sensor::DISPID_ORIGINAL_IMG_CALLBACK, nullptr,
                                 sensor::SENSOR_ERR_DEVICE_LOST, 0, sensor::SENSOR_STATE_ERROR);
      return static_cast<DWORD>(DRV_ERR_THREAD_FAILED);
    }
  }
  return 0;
}

struct ThreadStart {
  std::shared_ptr<CaptureRun> run;
  HMODULE self;  // a reference to this library, given back as the thread ends
};

DWORD WINAPI CaptureThreadMain(void* parameter) {
  DWORD code = 0;
  HMODULE self = nullptr;
  {
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
    self = start->self;
    code = win32::GuardCode(static_cast<DWORD>(DRV_ERR_THREAD_FAILED),
                            [&] { return CaptureLoop(*start->run); });
    start->run->ended = true;
  }
  // The library may be released while a handler closes the device on this very thread; its
  // reference keeps the code here until the thread is gone.
  ::FreeLibraryAndExitThread(self, code);
}

}  // namespace

CaptureRun::CaptureRun()
    : wake(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      stopped(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      image(kImageBufferBytes) {
  if (!wake || !stopped) throw std::bad_alloc();
}

CSensorK38::CSensorK38(ImageEventTarget& target)
    : target_(target), run_(std::make_shared<CaptureRun>()) {}

CSensorK38::~CSensorK38() {
  try {
    CloseDevice();
  } catch (...) {
  }
}

short CSensorK38::OpenDevice() {
  Trace("opendevice begin");
  std::unique_lock lock(deviceLock_);
  // An open device whose capture thread goes on stays as it is, capture and all.
  if (opened_ && CaptureThreadRunning()) return DRV_OK;
  // What an earlier open left (a thread ended by a device failure, the lost module's handle)
  // goes first.
  if (thread_ || module_) {
    StopCaptureThread(lock);
    CloseModule();
    opened_ = false;
  }
  const short result = OpenModule();
  if (result < 0) return result;
  if (!StartCaptureThread()) {
    CloseModule();
    return DRV_ERR_NO_THREAD;
  }
  opened_ = true;
  return DRV_OK;
}

bool CSensorK38::CaptureThreadRunning() { return thread_ && !CurrentRun()->ended; }

short CSensorK38::OpenModule() {
  HANDLE handle = nullptr;
  try {
    if (module::AutoOpen(handle) != MODULE_OK) return DRV_ERR_NOT_OPENED;
    module_ = handle;
    std::uint8_t record[kRecordBytes] = {};
    if (module::ReadRecord(module_, record) != MODULE_OK) {
      CloseModule();
      return DRV_ERR_NO_RECORD;
    }
    const size_t modelLength = std::strlen(kModelName);
    if (std::memcmp(record + kRecordModelOffset, kModelName, modelLength) != 0) {
      CloseModule();
      return DRV_ERR_WRONG_MODEL;
    }
    std::memset(aid_, 0, sizeof(aid_));
    std::memcpy(aid_, kDeviceAid, std::strlen(kDeviceAid));
    std::memset(serial_, 0, sizeof(serial_));
    std::memcpy(serial_, record + kRecordSerialOffset, kRecordSerialLength);
    return DRV_OK;
  } catch (const std::exception&) {
    // A fault inside the library: nothing stays open, nothing is started.
    if (!module_ && handle) module_ = handle;
    CloseModule();
    return DRV_ERR_NOT_OPENED;
  }
}

void CSensorK38::CloseModule() {
  if (!module_) return;
  int result = MODULE_DEVICE_FAILED;
  try {
    result = module::Close(module_);
  } catch (const std::exception&) {
  }
  if (result != MODULE_OK) Trace("160 CloseDevice Error");
  module_ = nullptr;
}

std::shared_ptr<CaptureRun> CSensorK38::CurrentRun() {
  std::lock_guard guard(runLock_);
  return run_;
}

bool CSensorK38::StartCaptureThread() {
  try {
    auto run = std::make_shared<CaptureRun>();
    run->module = module_;
    run->target = &target_;
    auto start = std::make_unique<ThreadStart>(ThreadStart{run, nullptr});
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(&CaptureThreadMain), &start->self)) {
      return false;
    }
    DWORD threadId = 0;
    win32::UniqueHandle thread(
        ::CreateThread(nullptr, kCaptureStackBytes, CaptureThreadMain, start.get(),
                       CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &threadId));
    if (!thread) {
      ::FreeLibrary(start->self);
      return false;
    }
    // Known before the thread runs, so that a handler on it is recognised as such.
    run->threadId = threadId;
    static_cast<void>(start.release());  // the thread owns it now
    {
      std::lock_guard guard(runLock_);
      run_ = std::move(run);
    }
    thread_ = std::move(thread);
    ::ResumeThread(thread_.get());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CSensorK38::StopCaptureThread(std::unique_lock<std::mutex>& deviceLock) {
  // A handler that opened again while this one waited leaves a new thread: stop that one too.
  while (thread_) {
    const std::shared_ptr<CaptureRun> run = CurrentRun();
    run->stop = true;
    {
      std::lock_guard state(run->stateLock);
      run->capturing = false;
      ::SetEvent(run->wake.get());
    }
    ::SetEvent(run->stopped.get());
    win32::UniqueHandle thread = std::move(thread_);
    // On the capture thread itself (a handler closing the device) there is nothing to wait for:
    // the loop ends as soon as the handler returns.
    if (run->threadId == ::GetCurrentThreadId()) return;
    deviceLock.unlock();
    ::WaitForSingleObject(thread.get(), INFINITE);
    deviceLock.lock();
  }
}

short CSensorK38::CloseDevice() {
  Trace("CloseDevice begin");
  std::unique_lock lock(deviceLock_);
  // Whether or not the open succeeded, a thread and a module handle never outlive a close.
  StopCaptureThread(lock);
  CloseModule();
  opened_ = false;
  return DRV_OK;
}

short CSensorK38::StartGetImg() {
  Trace("StartGetImg begin");
  const std::shared_ptr<CaptureRun> run = CurrentRun();
  {
    std::lock_guard state(run->stateLock);
    run->capturing = true;
    ::SetEvent(run->wake.get());
  }
  Trace("StartGetImg end");
  return DRV_OK;
}

short CSensorK38::StopGetImg() {
  const std::shared_ptr<CaptureRun> run = CurrentRun();
  std::lock_guard state(run->stateLock);
  run->capturing = false;
  ::SetEvent(run->wake.get());
  return DRV_OK;
}

short CSensorK38::EnumSensors() {
  try {
    return static_cast<short>(module::DeviceCount());
  } catch (const std::exception&) {
    return 0;
  }
}

short CSensorK38::GetSN(std::span<char> buffer) {
  std::fill(buffer.begin(), buffer.end(), '\0');
  if (buffer.size() < sizeof(serial_)) return DRV_ERR_BUFFER;
  UpperCase(serial_);
  std::memcpy(buffer.data(), serial_, sizeof(serial_));
  return DRV_OK;
}

short CSensorK38::GetAID(std::span<char> buffer) {
  std::fill(buffer.begin(), buffer.end(), '\0');
  if (buffer.size() < sizeof(aid_)) return DRV_ERR_BUFFER;
  UpperCase(aid_);
  std::memcpy(buffer.data(), aid_, sizeof(aid_));
  return DRV_OK;
}

short CSensorK38::Exit() {
  Trace("K38 Exit ");
  return DRV_OK;
}

}  // namespace fp::plindev
