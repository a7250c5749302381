// CFPAPICtrl, the server's COM class: a thin face over the parts that own the state (sensor
// selection, the driver link, the device guard, the capture pipeline, the cipher texts and the
// parameters). Lives in the apartment of its creator; the capture pipeline runs on the driver's
// capture thread and fires the events there.
#pragma once

#include "api_server/capture_pipeline.h"
#include "api_server/cipher_keyring.h"
#include "api_server/device_guard.h"
#include "api_server/driver_link.h"
#include "api_server/sensor_selection.h"
#include "api_server/server_parameters.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/win32/structured_guard.h"

#include "api_server/zarvofpapi.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace fp::api {

// The body of a COM method of the server: no exception, C++ or structured, leaves it.
template <typename Body>
HRESULT Guarded(Body&& body) {
  return win32::GuardHresult(std::forward<Body>(body));
}

class CFPAPICtrl final : public com::DispatchImpl<IFPAPICtrl>,
                         public ISupportErrorInfo,
                         public IConnectionPointContainer,
                         private CaptureOutlet {
 public:
  // The class factory's creation: with `outer` the object is aggregated and `iid` must be
  // IUnknown, whose non-delegating form is handed out.
  static HRESULT Create(IUnknown* outer, REFIID iid, void** out);

  // IUnknown: delegates to the controlling unknown (the outer object when aggregated).
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IFPAPICtrl, in slot order.
  HRESULT STDMETHODCALLTYPE OpenDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE CloseDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE StartGetFeature(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE StopGetFeature(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE StartGetTemplate(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE StopGetTemplate(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetDeviceSN(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Verify(BYTE* feature1, BYTE* feature2, SHORT* similarity) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCode(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetDevicePid(LONG* result) override;
  HRESULT STDMETHODCALLTYPE GetDeviceVid(LONG* result) override;
  HRESULT STDMETHODCALLTYPE GetImgWidth(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetImgHeight(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE AutoSelectDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE EnumDevices(SHORT* deviceCodes, SHORT* result) override;
  HRESULT STDMETHODCALLTYPE SetBootDevice(SHORT deviceCode) override;
  HRESULT STDMETHODCALLTYPE EnumSensors(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE SetBootSensor(SHORT index) override;
  HRESULT STDMETHODCALLTYPE GetDeviceName(SHORT deviceCode, BSTR* deviceName) override;
  HRESULT STDMETHODCALLTYPE InitDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE UnInitDevice(SHORT* result) override;
  HRESULT STDMETHODCALLTYPE SetParameter(LONG type, LONG parameter, LONG value,
                                         SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetParameter(LONG type, LONG parameter, LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetEnParameter(BSTR enkey, BSTR eniv) override;
  HRESULT STDMETHODCALLTYPE ByteArrayToBase64String(BYTE* arraybuf, ULONG arraybufLength,
                                                    BSTR* outString) override;
  HRESULT STDMETHODCALLTYPE VerifyWithBase64String(BSTR feature1ofBase64, BSTR feature2ofBase64,
                                                   SHORT* similarity) override;
  HRESULT STDMETHODCALLTYPE SelectDeviceWithCLSID(BSTR deviceCOMClsid, SHORT* result) override;
  HRESULT STDMETHODCALLTYPE GetiCurDpiParameter(LONG* iDpiNum) override;
  HRESULT STDMETHODCALLTYPE GetDeviceAID(BSTR* strAID) override;
  HRESULT STDMETHODCALLTYPE GetCurentFeatureNum(SHORT* sFeatureNum) override;
  HRESULT STDMETHODCALLTYPE VerifyWithHexString(BSTR FeatureHex1, BSTR FeatureHex2,
                                                SHORT* similarity) override;
  HRESULT STDMETHODCALLTYPE VerifyWithHexOcxTemplate(BSTR strHexTemp, BSTR strHexFeature,
                                                     SHORT* similarity) override;
  HRESULT STDMETHODCALLTYPE InitVerify(SHORT* sRetInit) override;
  HRESULT STDMETHODCALLTYPE ParseOcxTemplate(BSTR strHexTemp, BSTR* strFingerPos, BSTR* strOper,
                                             BSTR* strFingerData, SHORT* sFingerCnt) override;
  HRESULT STDMETHODCALLTYPE Open(INT mode) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE SetDataByIndex(LONG index, BSTR DataValue) override;
  HRESULT STDMETHODCALLTYPE GetDataByIndex(LONG index, BSTR* DataValue) override;
  HRESULT STDMETHODCALLTYPE SelectDevice(BSTR* deviceName, BSTR* ClassID, INT mode) override;
  HRESULT STDMETHODCALLTYPE GetDeviceList(BSTR* DeviceNameList) override;

 private:
  // The object's own IUnknown, which holds the reference count.
  class Inner final : public IUnknown {
   public:
    explicit Inner(CFPAPICtrl& owner) : owner_(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

   private:
    CFPAPICtrl& owner_;
  };

  explicit CFPAPICtrl(IUnknown* outer);
  ~CFPAPICtrl();

  // CaptureOutlet, on the driver's capture thread.
  void StartImages() override;
  void StopImages() override;
  void ImageError(int errorCode) override;
  void ImageArrived(std::span<const std::uint8_t> pixels, int width, int height,
                    int driverState) override;
  void ImageState(const CapturedImage& image, int step, int state) override;
  void Feature(std::span<const std::uint8_t> record, const ResultCounters& counters) override;
  void Template(std::span<const std::uint8_t> record, std::int32_t combo,
                const ResultCounters& counters) override;
  void Trace(const std::string& text) override;
  void FireResult(std::span<const std::uint8_t> record, const ResultCounters& counters,
                  bool isTemplate, std::int32_t combo);

  void OnImage(ImageEvent event, std::span<const std::uint8_t> image, int width, int height,
               int state);
  short InitDeviceCode();
  short UnInitDeviceCode();
  short ReplaceContext();
  short OpenDeviceCode();
  // `waitForImage` false on a device thread: the handler of an image under way may be waiting
  // for it.
  short CloseDeviceCode(bool waitForImage = true);
  // The guard's close: one that waits, unless this thread is delivering the driver's event.
  void CloseGuard();
  // Runs `deliver`, which fires events of this object on this thread (the capture thread or the
  // guard's device thread). The client may release us from inside: the object lives until every
  // event under way is out.
  void DeliverEvent(const std::function<void()>& deliver);
  bool OnFiringThread() const { return t_delivering == this; }
  // True when the last reference went inside an event of this thread: the last event out
  // deletes the object.
  bool DeferDeletion();
  // The last reference went inside an event: the object goes on another thread, which may wait
  // for what the event's thread holds.
  void DeleteAfterEvent();
  static DWORD WINAPI DeleteThread(void* object);
  short StartCapture(CaptureMode mode);
  short StopCapture(CaptureMode mode);
  // Selects and creates the driver; `product` names the sensor chosen (none: kErrNoSensor).
  short SelectDeviceCode(std::wstring& product);
  short MatchPrepared(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);
  short VerifyHexTexts(std::string_view first, std::string_view second);
  void TakeDeviceAid(BSTR* out);

  Inner inner_;
  IUnknown* controlling_;
  std::atomic<ULONG> references_{0};

  ServerParameters parameters_;
  CipherKeyring keyring_;
  SensorSelection selection_;
  CapturePipeline pipeline_;
  DriverLink driver_;
  DeviceGuard guard_;
  com::ConnectionPoint events_;
  std::atomic<int> dpi_{500};
  std::atomic<bool> deviceOpen_{false};
  static thread_local const CFPAPICtrl* t_delivering;  // the object whose event this thread fires
  std::mutex eventsMutex_;                             // guards the two below
  int eventsUnderWay_ = 0;
  bool releasedWhileFiring_ = false;
};

}  // namespace fp::api
