// CPlindevCtrl: the creatable driver class PlindevCtrl. Answers IFPSensor through its device
// object and fires _IFPSensorEvents from the device's capture thread.
#pragma once

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "sensor_driver/plindev.h"
#include "sensor_driver/sensor_k38.h"

#include <atomic>
#include <memory>

namespace fp::plindev {

class CPlindevCtrl final : public com::ComObject<com::DispatchImpl<IPlindevCtrl>,
                                                 IConnectionPointContainer, ISupportErrorInfo>,
                           private ImageEventTarget {
 public:
  CPlindevCtrl();
  ~CPlindevCtrl() override;

  // IFPSensor
  HRESULT STDMETHODCALLTYPE EnumSensors(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE SetBootSensorIndex(SHORT index) override;
  HRESULT STDMETHODCALLTYPE InitSensorCOM(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE ExitSensorCOM(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE OpenDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE CloseDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE StartGetImgs(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE StopGetImgs(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCode(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetDevicePid(LONG* result) override;
  HRESULT STDMETHODCALLTYPE GetDeviceVid(LONG* result) override;
  HRESULT STDMETHODCALLTYPE GetDeviceSN(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE GetImgWidth(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetImgHeight(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE SetDevParameter(LONG lDev_SN_Type) override;
  HRESULT STDMETHODCALLTYPE GetDeviceAID(BSTR* strAID) override;
  HRESULT STDMETHODCALLTYPE SetDataByIndex(LONG index, BSTR DataValue) override;
  HRESULT STDMETHODCALLTYPE GetDataByIndex(LONG index, BSTR* DataValue) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

 protected:
  void* FindOtherInterface(REFIID iid) noexcept override;
  void FinalRelease() noexcept override;

 private:
  void FireImageEvent(long dispid, std::uint8_t* pixels, long width, long height,
                      short state) override;
  // Frees the device object (its teardown closes the device); later calls find none.
  void FreeDevice() noexcept;
  // Runs `body` on the device object, or answers `absent` when it was freed.
  template <typename Body>
  HRESULT WithDevice(SHORT* result, SHORT absent, Body&& body);
  template <typename Body>
  HRESULT DeviceText(BSTR* result, Body&& copyOut);

  com::ConnectionPoint ownEvents_;
  com::ConnectionPoint sensorEvents_;
  std::unique_ptr<CSensorK38> device_;
  std::atomic<bool> opened_{false};
  // The capture thread while it fires; a last Release there is carried out after the event.
  std::atomic<DWORD> firingThread_{0};
  std::atomic<bool> releasedWhileFiring_{false};
};

}  // namespace fp::plindev
