// CFPAPICtrl: identity and lifetime, selection and the device life cycle.
#include "api_server/fpapi_ctrl.h"

#include "api_server/algorithm_engine.h"
#include "api_server/bstr_texts.h"
#include "api_server/result_codes.h"
#include "api_server/driver_classes.h"
#include "api_server/sensor_scan.h"
#include "platform/com/module_lock.h"
#include "platform/win32/debug_trace.h"
#include "platform/win32/module.h"
#include "support/velmora/velmora.h"

#include <objbase.h>

namespace fp::api {
namespace {

constexpr int kTypeLibraryResource = 1;

}  // namespace

HRESULT CFPAPICtrl::Create(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  CFPAPICtrl* object = new (std::nothrow) CFPAPICtrl(outer);
  if (!object) return E_OUTOFMEMORY;
  object->inner_.AddRef();
  const HRESULT result = object->inner_.QueryInterface(iid, out);
  object->inner_.Release();
  return result;
}

CFPAPICtrl::CFPAPICtrl(IUnknown* outer)
    : inner_(*this),
      controlling_(outer ? outer : &inner_),
      selection_(ScanSensorRegistrations),
      pipeline_(parameters_, *this),
      driver_([this](ImageEvent event, std::span<const std::uint8_t> image, int width, int height,
                     int state) { OnImage(event, image, width, height, state); }),
      guard_(
          [this] {
            const short opened = OpenDeviceCode();
            return opened >= 0 ? kOk : opened;
          },
          [this] { CloseDeviceCode(!DeviceGuard::OnDeviceThread()); },
          // The client's capture has ended with the sensor: no image can come any more.
          [this] { DeliverEvent([this] { ImageError(kSensorTakenOver); }); }),
      events_(*this, DIID__IFPAPICtrlEvents) {
  com::AddModuleReference();
  com::ComPtr<ITypeInfo> info;
  if (SUCCEEDED(com::LoadEmbeddedTypeInfo(win32::ModuleOf(&kTypeLibraryResource),
                                          kTypeLibraryResource, IID_IFPAPICtrl, info.put())))
    UseTypeInfo(info);
}

CFPAPICtrl::~CFPAPICtrl() {
  // No image may reach the object once its parts start to go.
  CloseGuard();
  UnInitDeviceCode();
  pipeline_.ReplaceEngine(nullptr);
  events_.Clear();
  com::ReleaseModuleReference();
}

HRESULT CFPAPICtrl::Inner::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
  } else if (iid == IID_IFPAPICtrl || iid == IID_IDispatch) {
    *out = static_cast<IFPAPICtrl*>(&owner_);
  } else if (iid == IID_ISupportErrorInfo) {
    *out = static_cast<ISupportErrorInfo*>(&owner_);
  } else if (iid == IID_IConnectionPointContainer) {
    *out = static_cast<IConnectionPointContainer*>(&owner_);
  } else {
    return E_NOINTERFACE;
  }
  static_cast<IUnknown*>(*out)->AddRef();
  return S_OK;
}

ULONG CFPAPICtrl::Inner::AddRef() { return ++owner_.references_; }

ULONG CFPAPICtrl::Inner::Release() {
  const ULONG left = --owner_.references_;
  if (left != 0) return left;
  if (!owner_.DeferDeletion()) delete &owner_;
  return left;
}

thread_local const CFPAPICtrl* CFPAPICtrl::t_delivering = nullptr;

bool CFPAPICtrl::DeferDeletion() {
  if (!OnFiringThread()) return false;
  const std::lock_guard lock(eventsMutex_);
  releasedWhileFiring_ = true;  // the last event out lets the object go
  return true;
}

void CFPAPICtrl::DeliverEvent(const std::function<void()>& deliver) {
  const CFPAPICtrl* outer = t_delivering;
  t_delivering = this;
  {
    const std::lock_guard lock(eventsMutex_);
    ++eventsUnderWay_;
  }
  deliver();
  t_delivering = outer;
  bool last = false;
  {
    const std::lock_guard lock(eventsMutex_);
    last = --eventsUnderWay_ == 0 && releasedWhileFiring_;
  }
  if (last) DeleteAfterEvent();
}

DWORD WINAPI CFPAPICtrl::DeleteThread(void* object) {
  // Taken while the object, and so the library, still lives; given back as the thread ends.
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&CFPAPICtrl::DeleteThread), &self);
  static_cast<void>(Guarded([object] {
    delete static_cast<CFPAPICtrl*>(object);
    return S_OK;
  }));
  ::FreeLibraryAndExitThread(self, 0);
}

void CFPAPICtrl::DeleteAfterEvent() {
  const HANDLE thread = ::CreateThread(nullptr, 0, &CFPAPICtrl::DeleteThread, this, 0, nullptr);
  if (thread) {
    ::CloseHandle(thread);
  } else {
    delete this;  // no thread to be had: the event is out, and this thread closes what is left
  }
}

HRESULT CFPAPICtrl::QueryInterface(REFIID iid, void** out) {
  return controlling_->QueryInterface(iid, out);
}
ULONG CFPAPICtrl::AddRef() { return controlling_->AddRef(); }
ULONG CFPAPICtrl::Release() { return controlling_->Release(); }

HRESULT CFPAPICtrl::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == IID_IFPAPICtrl ? S_OK : S_FALSE;
}

HRESULT CFPAPICtrl::EnumConnectionPoints(IEnumConnectionPoints** points) {
  com::ConnectionPoint* const all[] = {&events_};
  return com::EnumConnectionPointsOf(all, points);
}

HRESULT CFPAPICtrl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  com::ConnectionPoint* const points[] = {&events_};
  return com::FindConnectionPointIn(points, iid, point);
}

// Selection.

short CFPAPICtrl::SelectDeviceCode(std::wstring& product) {
  win32::Trace("SelectDevice Start");
  const short selected = selection_.Select(product);
  if (selected != kOk) return selected;
  return InitDeviceCode();
}

HRESULT CFPAPICtrl::SelectDevice(BSTR* deviceName, BSTR*, INT) {
  short code = kOk;
  const HRESULT guarded = Guarded([&] {
    std::wstring product;
    code = SelectDeviceCode(product);
    // Named once a sensor is chosen, also when its driver cannot be made; the old text stays
    // the caller's.
    if (code != kErrNoSensor && deviceName) *deviceName = NewBstr(product);
    return S_OK;
  });
  return FAILED(guarded) ? guarded : HRESULT(code);
}

HRESULT CFPAPICtrl::AutoSelectDevice(SHORT* result) {
  return Guarded([&] {
    std::wstring product;
    const short code = SelectDeviceCode(product);
    if (result) *result = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::GetDeviceList(BSTR* list) {
  return Guarded([&] {
    if (list) *list = NewBstr(selection_.DeviceList());
    return S_OK;
  });
}

HRESULT CFPAPICtrl::SelectDeviceWithCLSID(BSTR clsid, SHORT* result) {
  return Guarded([&] {
    SensorInfo info{};
    const std::wstring text = clsid ? std::wstring(clsid, SysStringLen(clsid)) : std::wstring();
    const short code = ReadSensorInfo(text, info);
    if (code == kOk) {
      selection_.SelectDriver(ToGuid(info.clsid), std::int16_t(info.deviceCode & 0xFFFF));
    } else {
      selection_.Unselect();
    }
    if (result) *result = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::SetBootDevice(SHORT deviceCode) {
  return Guarded([&] {
    WCHAR text[256] = {};
    std::optional<Guid> driver;
    GUID parsed{};
    if (GetDeviceClsidWithCode(deviceCode, text, sizeof text) >= 0 &&
        SUCCEEDED(CLSIDFromString(text, &parsed)))
      driver = ToGuid(parsed);
    selection_.SetBootDevice(deviceCode, driver);
    return S_OK;
  });
}

HRESULT CFPAPICtrl::SetBootSensor(SHORT index) {
  return Guarded([&] {
    if (driver_) driver_.get()->SetBootSensorIndex(index);
    selection_.SetBootSensorSet(static_cast<bool>(driver_));
    return S_OK;
  });
}

HRESULT CFPAPICtrl::EnumSensors(SHORT* result) {
  return Guarded([&] {
    SHORT answer = kErrNoDriver;
    if (driver_) driver_.get()->EnumSensors(&answer);
    if (result) *result = answer;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::EnumDevices(SHORT* deviceCodes, SHORT* result) {
  return Guarded([&] {
    const int registered = EnumSensorCOMs(nullptr);
    short answer = short(registered);
    if (registered > 0) {
      std::vector<SensorInfo> records(static_cast<std::size_t>(registered));
      const int filled = EnumSensorCOMs(records.data());
      win32::Trace("Second EnumSensorCOMs end!");
      int ignored = 0;
      const int present = EnumExistedDeviceComs(records.data(), filled, &ignored);
      win32::Trace("EnumExistedDeviceComs end!");
      answer = short(present);
      if (deviceCodes && present <= 0) {
        // The one model that velmora does not see: found by its USB ids.
        static constexpr GUID kUsbDevice = {
            0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
        const int found =
            CheckUsbDevice(kUsbDevice, 0x2009, 0x22BC) + CheckUsbDevice(kUsbDevice, 0x2014, 0x22BC);
        answer = short(found);
        for (int i = 0; i < found; ++i) deviceCodes[i] = 6;
      } else if (deviceCodes) {
        int next = 0;
        for (int i = 0; i < filled; ++i) {
          if (records[std::size_t(i)].present)
            deviceCodes[next++] = SHORT(records[std::size_t(i)].deviceCode);
        }
      }
    }
    if (result) *result = answer;
    return S_OK;
  });
}

// The driver and the device.

short CFPAPICtrl::InitDeviceCode() {
  if (!selection_.DeviceSelected()) return kErrNotSelected;
  if (driver_) UnInitDeviceCode();
  if (!driver_.Create(ToWindowsGuid(selection_.Driver()))) return kErrNoDriver;
  // The one model that sends its serial after the pixels of each image.
  driver_.CarryTrailer(selection_.Product() == L"HXT700" ? kImageTrailerBytes : 0);
  if (selection_.PresentCount() > 1) driver_.get()->SetDevParameter(selection_.PresentCount());
  return kOk;
}

void CFPAPICtrl::CloseGuard() {
  if (OnFiringThread()) {
    guard_.CloseWithoutWaiting();
  } else {
    guard_.Close();
  }
}

short CFPAPICtrl::UnInitDeviceCode() {
  if (!driver_) return kErrNoDriver;
  // A driver that may still be firing is closed before its events are unadvised.
  CloseGuard();
  if (deviceOpen_) CloseDeviceCode();
  return driver_.End() ? kOk : kErrNoDriver;
}

HRESULT CFPAPICtrl::InitDevice(SHORT* result) {
  return Guarded([&] {
    const short code = InitDeviceCode();
    if (result) *result = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::UnInitDevice(SHORT* result) {
  return Guarded([&] {
    const short code = UnInitDeviceCode();
    if (result) *result = code;
    return S_OK;
  });
}

short CFPAPICtrl::ReplaceContext() {
  const CaptureSettings settings = parameters_.Settings();
  if (settings.OmitAidPrefix() && driver_) driver_.get()->SetDevParameter(1);
  if (!KeepsNoAidPrefixSwitch(selection_.Driver())) parameters_.ClearNoAidPrefix();
  dpi_ = SensorDpiByClsid(selection_.Driver());
  auto engine = AlgorithmEngine::Create(dpi_);
  const bool created = static_cast<bool>(engine);
  const int answer = pipeline_.ReplaceEngine(std::move(engine));
  return created ? short(answer) : kErrNoContext;
}

HRESULT CFPAPICtrl::InitVerify(SHORT* result) {
  return Guarded([&] {
    const short code = ReplaceContext();
    if (result) *result = code;
    return S_OK;
  });
}

void CFPAPICtrl::TakeDeviceAid(BSTR* out) {
  com::UniqueBstr aid;
  driver_.get()->GetDeviceAID(aid.put());
  pipeline_.TakeAid(AnsiText(aid.get()).value_or(std::string()));
  if (out) *out = aid.detach();
}

short CFPAPICtrl::OpenDeviceCode() {
  win32::Trace("CFPAPICtrl::OpenDevice begin");
  const short context = ReplaceContext();
  if (context != kOk) return context;
  if (!selection_.DeviceSelected()) return kErrNotSelected;
  if (!selection_.BootSensorSet()) return kErrNoBootSensor;
  if (!driver_) return kErrNoDriver;
  win32::Trace("CFPAPICtrl::OpenDevice 1");
  SHORT ready = 0;
  // A call that fails at the COM level opened nothing, whatever it wrote.
  if (FAILED(driver_.get()->InitSensorCOM(&ready))) return kErrNoDriver;
  win32::Trace("CFPAPICtrl::OpenDevice 2");
  if (ready < 0) return ready;
  win32::Trace("CFPAPICtrl::OpenDevice 3");
  SHORT opened = 0;
  const bool called = SUCCEEDED(driver_.get()->OpenDevice(&opened));
  win32::Trace("CFPAPICtrl::OpenDevice end");
  TakeDeviceAid(nullptr);
  if (!called) opened = kErrNoDriver;
  // A driver's answer of 0 or above means open.
  deviceOpen_ = opened >= 0;
  return opened;
}

short CFPAPICtrl::CloseDeviceCode(bool waitForImage) {
  // A reference of our own: a handler may end the driver while a device thread closes it.
  const com::ComPtr<IFPSensor> sensor = driver_.Hold();
  if (!sensor) return kErrNoDriver;
  if (waitForImage) {
    pipeline_.End();
  } else {
    pipeline_.Stop();
  }
  SHORT ignored = 0;
  sensor->CloseDevice(&ignored);
  SHORT answer = 0;
  sensor->ExitSensorCOM(&answer);
  deviceOpen_ = false;
  return answer;
}

HRESULT CFPAPICtrl::OpenDevice(SHORT* result) {
  return Guarded([&] {
    const short code = OpenDeviceCode();
    if (result) *result = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::CloseDevice(SHORT* result) {
  return Guarded([&] {
    const short code = CloseDeviceCode();
    if (result) *result = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::Open(INT mode) {
  short code = kOk;
  const HRESULT guarded = Guarded([&] {
    code = guard_.Open(selection_.DeviceCode(), mode);
    return S_OK;
  });
  // The code itself is the answer, widened with its sign.
  return FAILED(guarded) ? guarded : HRESULT(code);
}

HRESULT CFPAPICtrl::Close() {
  return Guarded([&] {
    CloseGuard();
    return S_OK;
  });
}

}  // namespace fp::api
