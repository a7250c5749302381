// CSensorK38: the one fingerprint module behind PlindevCtrl, opened through SynoAPIEx.dll, with
// the capture thread that polls it and hands each image to the driver object.
#pragma once

#include "platform/win32/unique_resource.h"
#include "sensor_driver/driver_codes.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace fp::plindev {

// Where the capture thread delivers: the driver object fires _IFPSensorEvents from these calls.
// Called on the capture thread; `pixels` is the device's own buffer, valid during the call only.
class ImageEventTarget {
 public:
  virtual void FireImageEvent(long dispid, std::uint8_t* pixels, long width, long height,
                              short state) = 0;

 protected:
  ~ImageEventTarget() = default;
};

// What one run of the capture thread shares with the device object. The thread holds it to the
// end, so that the device object may be closed or destroyed from inside an event handler.
struct CaptureRun {
  CaptureRun();
  std::atomic<bool> capturing{false};
  std::atomic<bool> stop{false};
  std::atomic<bool> ended{false};  // the loop is over or about to be: no more images come
  std::mutex stateLock;            // orders changes of `capturing` with the wake signal
  win32::UniqueHandle wake;        // auto-reset: capture started or stopped
  win32::UniqueHandle stopped;     // manual-reset: the thread is to end
  HANDLE module = nullptr;
  ImageEventTarget* target = nullptr;
  std::atomic<DWORD> threadId{0};
  std::vector<std::uint8_t> image;
};

class CSensorK38 {
 public:
  explicit CSensorK38(ImageEventTarget& target);
  CSensorK38(const CSensorK38&) = delete;
  CSensorK38& operator=(const CSensorK38&) = delete;
  // Closes the device, which stops and joins the capture thread and closes the module.
  virtual ~CSensorK38();

  short OpenDevice();
  short CloseDevice();
  short StartGetImg();
  short StopGetImg();
  short EnumSensors();
  // Copy out the serial (64 bytes) and the device-kind identifier (32 bytes), upper case.
  short GetSN(std::span<char> buffer);
  short GetAID(std::span<char> buffer);
  short Exit();

 private:
  // Both with the device lock held; they may let it go while they wait for the thread.
  void StopCaptureThread(std::unique_lock<std::mutex>& deviceLock);
  void CloseModule();
  // False when the thread cannot be had; the device's run is then unchanged.
  bool StartCaptureThread();
  bool CaptureThreadRunning();
  short OpenModule();
  std::shared_ptr<CaptureRun> CurrentRun();

  ImageEventTarget& target_;
  char serial_[kSerialFieldBytes] = {};
  char aid_[kAidFieldBytes] = {};
  bool opened_ = false;
  HANDLE module_ = nullptr;
  win32::UniqueHandle thread_;
  std::shared_ptr<CaptureRun> run_;  // replaced at each thread start, under runLock_
  std::mutex runLock_;
  // Serialises open and close; never held while the capture thread is awaited, so that an
  // event handler may close or open again.
  std::mutex deviceLock_;
};

}  // namespace fp::plindev
