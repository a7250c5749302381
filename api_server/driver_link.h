// The sensor driver object of one server object: created by class identifier, its image events
// advised to a sink of ours, and ended with the release command.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/event_sink.h"

#include "sensor_interface/fpsensor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

namespace fp::api {

// Which event brought an image.
enum class ImageEvent { kStandard = 1, kOriginal = 2 };

// One image event: the driver's bytes (valid during the call), width, height, state.
using ImageHandler = std::function<void(ImageEvent, std::span<const std::uint8_t>, int, int, int)>;

class DriverLink {
 public:
  explicit DriverLink(ImageHandler handler);
  DriverLink(const DriverLink&) = delete;
  DriverLink& operator=(const DriverLink&) = delete;
  ~DriverLink();

  // Creates the driver in-process and advises the sink; false when it cannot be created.
  bool Create(const CLSID& driver);
  // Unadvises and sends the release command; a driver that answers it has ended itself and is
  // forgotten, any other is released. False when there was none or the command failed at the
  // COM level; the driver is gone either way.
  bool End();

  // The driver sends `bytes` more after the pixels of each image, which go with them.
  void CarryTrailer(std::size_t bytes) { trailer_ = bytes; }

  IFPSensor* get() const { return sensor_.get(); }
  // A reference of the caller's own, for a thread that calls the driver while another may end
  // the link.
  com::ComPtr<IFPSensor> Hold() const;
  explicit operator bool() const { return static_cast<bool>(sensor_); }

 private:
  class Sink;
  mutable std::mutex sensorMutex_;  // guards sensor_ itself, never a call into the driver
  com::ComPtr<IFPSensor> sensor_;
  com::ComPtr<Sink> sink_;
  com::AdviseConnection advise_;
  ImageHandler handler_;
  std::atomic<std::size_t> trailer_{0};
};

}  // namespace fp::api
