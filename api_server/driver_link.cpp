#include "api_server/driver_link.h"

#include "platform/win32/debug_trace.h"
#include "sensor_interface/sensor_codes.h"

#include <optional>

namespace fp::api {
namespace {

constexpr int kMaxImageBytes = 4096 * 4096;

std::optional<long> IntegerOf(const VARIANT* value) {
  if (!value) return std::nullopt;
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(value), 0, VT_I4)))
    return std::nullopt;
  return converted.lVal;
}

const std::uint8_t* BytesOf(const VARIANT* value) {
  if (!value) return nullptr;
  if (value->vt == (VT_UI1 | VT_BYREF) || value->vt == (VT_I1 | VT_BYREF))
    return reinterpret_cast<const std::uint8_t*>(value->pbVal);
  return nullptr;
}

}  // namespace

// Receives the driver's image events on its capture thread; detached before the link ends.
// Detaching waits for an event under way, unless it comes from that event's own handler (a
// client that ends the driver from inside an event), hence the recursive lock.
class DriverLink::Sink final : public com::EventSink {
 public:
  Sink(const ImageHandler* handler, const std::atomic<std::size_t>* trailer)
      : EventSink(DIID__IFPSensorEvents), handler_(handler), trailer_(trailer) {}
  void Detach() {
    const std::lock_guard lock(mutex_);
    handler_ = nullptr;
  }

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& params) override {
    if (id != sensor::DISPID_STANDARD_IMG_CALLBACK && id != sensor::DISPID_ORIGINAL_IMG_CALLBACK)
      return S_OK;
    const auto width = IntegerOf(com::EventArgument(params, 1));
    const auto height = IntegerOf(com::EventArgument(params, 2));
    const auto state = IntegerOf(com::EventArgument(params, 3));
    if (!width || !height || !state) return S_OK;
    const std::uint8_t* bytes = BytesOf(com::EventArgument(params, 0));
    std::span<const std::uint8_t> image;
    if (bytes && *width > 0 && *height > 0 && *width <= kMaxImageBytes / *height)
      image = std::span(bytes, std::size_t(*width) * std::size_t(*height) + trailer_->load());
    const std::lock_guard lock(mutex_);
    if (handler_) {
      (*handler_)(ImageEvent(id), image, int(*width), int(*height), int(short(*state)));
    }
    return S_OK;
  }

 private:
  std::recursive_mutex mutex_;
  const ImageHandler* handler_;
  const std::atomic<std::size_t>* trailer_;
};

DriverLink::DriverLink(ImageHandler handler) : handler_(std::move(handler)) {}

DriverLink::~DriverLink() { End(); }

bool DriverLink::Create(const CLSID& driver) {
  win32::Trace("begin");
  com::ComPtr<IFPSensor> created;
  if (FAILED(CoCreateInstance(driver, nullptr, CLSCTX_INPROC_SERVER, IID_IFPSensor,
                              created.put_void())) ||
      !created) {
    win32::Trace("FP_COM_CREATEFAILURE");
    return false;
  }
  sink_ = com::MakeObject<Sink>(&handler_, &trailer_);
  if (sink_) advise_.Advise(created.get(), DIID__IFPSensorEvents, sink_.get());
  const std::lock_guard lock(sensorMutex_);
  sensor_ = std::move(created);
  return true;
}

com::ComPtr<IFPSensor> DriverLink::Hold() const {
  const std::lock_guard lock(sensorMutex_);
  return sensor_;
}

bool DriverLink::End() {
  com::ComPtr<IFPSensor> sensor;
  {
    const std::lock_guard lock(sensorMutex_);
    sensor = std::move(sensor_);
  }
  if (!sensor) return false;
  advise_.Unadvise();
  if (sink_) sink_->Detach();
  sink_.reset();
  const HRESULT answer = sensor->SetDevParameter(sensor::DEVICE_RELEASE_HANDSHAKE);
  if (answer == sensor::DEVICE_RELEASE_HANDSHAKE) {
    // The driver released itself: our reference is gone with it.
    static_cast<void>(sensor.detach());
  }
  // A release command that fails at the COM level is a failure, though the driver is gone.
  return SUCCEEDED(answer);
}

}  // namespace fp::api
