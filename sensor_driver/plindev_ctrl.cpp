#include "sensor_driver/plindev_ctrl.h"

#include "platform/com/com_ptr.h"
#include "platform/win32/debug_trace.h"
#include "platform/win32/module.h"
#include "platform/win32/structured_guard.h"
#include "sensor_interface/image_event.h"
#include "sensor_interface/sensor_codes.h"

#include <olectl.h>

#include <cstring>
#include <string>

namespace fp::plindev {
namespace {

// The type library resource that serves IFPSensor's dispatch: FPSItfLib.
constexpr int kSensorTypeLibraryResource = 2;

com::ComPtr<ITypeInfo> SensorTypeInfo() {
  com::ComPtr<ITypeInfo> info;
  com::LoadEmbeddedTypeInfo(win32::ModuleOf(reinterpret_cast<const void*>(&SensorTypeInfo)),
                            kSensorTypeLibraryResource, IID_IFPSensor, info.put());
  return info;
}

HRESULT NewText(BSTR* out, std::wstring_view text) {
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

CPlindevCtrl::CPlindevCtrl()
    : ownEvents_(*this, DIID__IPlindevCtrlEvents),
      sensorEvents_(*this, DIID__IFPSensorEvents),
      device_(std::make_unique<CSensorK38>(static_cast<ImageEventTarget&>(*this))) {
  UseTypeInfo(SensorTypeInfo());
}

CPlindevCtrl::~CPlindevCtrl() {
  FreeDevice();
  sensorEvents_.Clear();
  ownEvents_.Clear();
}

void* CPlindevCtrl::FindOtherInterface(REFIID iid) noexcept {
  if (iid == IID_IFPSensor) return static_cast<IFPSensor*>(static_cast<IPlindevCtrl*>(this));
  return nullptr;
}

void CPlindevCtrl::FinalRelease() noexcept {
  if (firingThread_ == ::GetCurrentThreadId()) {
    releasedWhileFiring_ = true;  // FireImageEvent deletes the object once the event is out
    return;
  }
  delete this;
}

void CPlindevCtrl::FreeDevice() noexcept {
  // Moved out first: a handler that runs during the teardown finds no device.
  std::unique_ptr<CSensorK38> device = std::move(device_);
  device.reset();
}

void CPlindevCtrl::FireImageEvent(long dispid, std::uint8_t* pixels, long width, long height,
                                  short state) {
  const DWORD previous = firingThread_.exchange(::GetCurrentThreadId());
  const auto arguments = sensor::ImageEventArguments(pixels, width, height, state);
  try {
    sensorEvents_.Fire(dispid, arguments);
  } catch (...) {
    // An event that cannot be delivered is dropped; the capture goes on.
  }
  firingThread_ = previous;
  if (previous == 0 && releasedWhileFiring_) delete this;
}

template <typename Body>
HRESULT CPlindevCtrl::WithDevice(SHORT* result, SHORT absent, Body&& body) {
  if (!result) return E_POINTER;
  return win32::GuardHresult([&] {
    *result = device_ ? body(*device_) : absent;
    return S_OK;
  });
}

// The device's serial or identifier as text: up to its first NUL, or a negative result as its
// decimal text; empty once the device object is gone.
template <typename Body>
HRESULT CPlindevCtrl::DeviceText(BSTR* result, Body&& copyOut) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return win32::GuardHresult([&] {
    if (!device_) return NewText(result, L"");
    char field[kSerialFieldBytes] = {};
    const short code = copyOut(*device_, field);
    if (code < 0) return NewText(result, std::to_wstring(code));
    const std::string text(field, ::strnlen(field, sizeof(field)));
    return NewText(result, std::wstring(text.begin(), text.end()));
  });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::EnumSensors(SHORT* result) {
  return WithDevice(result, 0, [](CSensorK38& d) { return d.EnumSensors(); });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::SetBootSensorIndex(SHORT) {
  if (opened_) {
    SHORT ignored = 0;
    ExitSensorCOM(&ignored);
  }
  opened_ = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::InitSensorCOM(SHORT* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::ExitSensorCOM(SHORT* result) {
  opened_ = false;
  return WithDevice(result, 0, [](CSensorK38& d) { return d.Exit(); });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::OpenDevice(SHORT* result) {
  const HRESULT hr =
      WithDevice(result, DRV_ERR_NOT_OPENED, [](CSensorK38& d) { return d.OpenDevice(); });
  if (SUCCEEDED(hr) && *result >= 0) opened_ = true;
  return hr;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::CloseDevice(SHORT* result) {
  opened_ = false;
  return WithDevice(result, 0, [](CSensorK38& d) { return d.CloseDevice(); });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::StartGetImgs(SHORT* result) {
  return WithDevice(result, 0, [](CSensorK38& d) { return d.StartGetImg(); });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::StopGetImgs(SHORT* result) {
  return WithDevice(result, 0, [](CSensorK38& d) { return d.StopGetImg(); });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetDeviceCode(SHORT* result) {
  if (!result) return E_POINTER;
  *result = kDeviceCode;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetDevicePid(LONG* result) {
  if (!result) return E_POINTER;
  *result = kDevicePid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetDeviceVid(LONG* result) {
  if (!result) return E_POINTER;
  *result = kDeviceVid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetDeviceSN(BSTR* result) {
  return DeviceText(result, [](CSensorK38& d, std::span<char> field) { return d.GetSN(field); });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetImgWidth(SHORT* result) {
  if (!result) return E_POINTER;
  *result = kImageWidth;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetImgHeight(SHORT* result) {
  if (!result) return E_POINTER;
  *result = kImageHeight;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::SetDevParameter(LONG value) {
  if (value != sensor::DEVICE_RELEASE_HANDSHAKE) return S_OK;
  FreeDevice();
  // The caller forgets its pointer instead of releasing it: this is that release.
  Release();
  return sensor::DEVICE_RELEASE_HANDSHAKE;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetDeviceAID(BSTR* strAID) {
  return DeviceText(strAID, [](CSensorK38& d, std::span<char> field) {
    return d.GetAID(field.first(kAidFieldBytes));
  });
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::SetDataByIndex(LONG, BSTR) { return S_OK; }

HRESULT STDMETHODCALLTYPE CPlindevCtrl::GetDataByIndex(LONG, BSTR*) {
  // Nothing is stored: the out-parameter stays as the caller passed it.
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::EnumConnectionPoints(IEnumConnectionPoints** points) {
  com::ConnectionPoint* const all[] = {&ownEvents_, &sensorEvents_};
  return com::EnumConnectionPointsOf(all, points);
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  com::ConnectionPoint* const all[] = {&ownEvents_, &sensorEvents_};
  return com::FindConnectionPointIn(all, iid, point);
}

HRESULT STDMETHODCALLTYPE CPlindevCtrl::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == IID_IPlindevCtrl ? S_OK : S_FALSE;
}

}  // namespace fp::plindev
