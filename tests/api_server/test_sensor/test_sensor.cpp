/*
 * Implements a COM sensor driver whose images, answers and failures the test controls through
 * exported functions. The exports and the driver objects meet in the globals below: setters leave
 * values there for the driver, and the driver leaves its counters there for TestSensorGetStatus.
 * TestSensorFire finds the newest object through Current and fires its connection point, which
 * works while StartGetImgs has a capture running. The macro must be defined before the header is
 * included, or the header would declare these functions as dllimport.
 */
#define TEST_SENSOR_BUILDING
#include "tests/api_server/test_sensor/test_sensor.h"

#include "platform/com/class_factory.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/module_lock.h"
#include "platform/com/object.h"
#include "platform/com/registration.h"
#include "platform/win32/module.h"
#include "sensor_interface/fpsensor.h"
#include "sensor_interface/image_event.h"
#include "sensor_interface/sensor_codes.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fp::testing {
namespace {

constexpr short kCapturingAlready = -2016;
constexpr LONG kIndexLeftAlone = 404;
constexpr LONG kKindIndex = 131001;
constexpr LONG kKindIndexOld = 10100;

class TestSensor;
// Taken for short copies and updates and not held while events fire: a sink may call back into the
// driver, whose methods take this non-recursive lock themselves.
std::mutex g_lock;
// Holds no reference; the destructor clears it, and Current turns it into a counted pointer.
TestSensor* g_current = nullptr;  // the newest driver object
std::wstring g_aid = L"FA000000TESTSENSOR";
TestSensorStatus g_status{};
SHORT g_deviceCode = 45;
LONG g_failing = 0;  // TEST_SENSOR_FAIL_... bits
constexpr LONG kFailOpenDevice = TEST_SENSOR_FAIL_OPEN_DEVICE;
constexpr LONG kFailRelease = TEST_SENSOR_FAIL_RELEASE;
std::vector<BYTE> g_imageOnStart;  // fired by the next start, before it returns
LONG g_imageOnStartWidth = 0;
LONG g_imageOnStartHeight = 0;

class TestSensor final
    : public com::ComObject<com::DispatchImpl<IFPSensor>, IConnectionPointContainer> {
 public:
  TestSensor() {
    const std::lock_guard lock(g_lock);
    g_current = this;
    ++g_status.objects;
  }
  ~TestSensor() override {
    const std::lock_guard lock(g_lock);
    // An older object may die after a newer one was made; it must not clear the newer one's
    // pointer.
    if (g_current == this) g_current = nullptr;
    --g_status.objects;
  }

  // Holds the object for the caller while it fires.
  static com::ComPtr<TestSensor> Current() {
    const std::lock_guard lock(g_lock);
    return com::ComPtr<TestSensor>(g_current);
  }

  // `events` is a bit mask, and 3 fires the standard event first, then the original one. The
  // pixels are not copied here: the join keeps the caller's buffer and `arguments` alive until the
  // sinks are done.
  int Fire(int events, const BYTE* pixels, LONG width, LONG height, SHORT state) {
    if (!capturing_) return -1;
    const auto arguments =
        sensor::ImageEventArguments(const_cast<BYTE*>(pixels), width, height, state);
    // The sinks run on a thread other than the caller's. The caller is blocked in the join
    // meanwhile, so a sink that waits for that thread would hang.
    std::thread capture([&] {
      if (events & 1) events_.Fire(sensor::DISPID_STANDARD_IMG_CALLBACK, arguments);
      if (events & 2) events_.Fire(sensor::DISPID_ORIGINAL_IMG_CALLBACK, arguments);
    });
    capture.join();
    return 0;
  }

  HRESULT STDMETHODCALLTYPE EnumSensors(SHORT* r) override { return Answer(r, 1); }
  HRESULT STDMETHODCALLTYPE SetBootSensorIndex(SHORT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InitSensorCOM(SHORT* r) override { return Answer(r, 0); }
  HRESULT STDMETHODCALLTYPE ExitSensorCOM(SHORT* r) override { return Answer(r, 0); }
  HRESULT STDMETHODCALLTYPE OpenDevice(SHORT* r) override {
    // Returns before the counter and the result are touched, so a failed open is not counted in
    // `opens`.
    if (Failing(kFailOpenDevice)) return E_FAIL;
    Count(g_status.opens);
    return Answer(r, 0);
  }
  HRESULT STDMETHODCALLTYPE CloseDevice(SHORT* r) override {
    capturing_ = false;
    Count(g_status.closes);
    return Answer(r, 0);
  }
  HRESULT STDMETHODCALLTYPE StartGetImgs(SHORT* r) override {
    Count(g_status.starts);
    // Reads the old state and sets the new one in a single step, so of two starts at once just one
    // sees a stopped driver. It also has to come before Fire, which refuses while `capturing_` is
    // false.
    const bool was = capturing_.exchange(true);
    Publish();
    std::vector<BYTE> first;
    {
      const std::lock_guard lock(g_lock);
      // The swap empties the global, so the image is not fired again by later starts, and the lock
      // is free again before the sinks run.
      first.swap(g_imageOnStart);
    }
    if (!was && !first.empty()) Fire(2, first.data(), g_imageOnStartWidth, g_imageOnStartHeight, 0);
    // A second start succeeds as a COM call and reports the running capture through the result
    // value, -2016.
    return Answer(r, was ? kCapturingAlready : 0);
  }
  HRESULT STDMETHODCALLTYPE StopGetImgs(SHORT* r) override {
    Count(g_status.stops);
    capturing_ = false;
    Publish();
    return Answer(r, 0);
  }
  HRESULT STDMETHODCALLTYPE GetDeviceCode(SHORT* r) override {
    const std::lock_guard lock(g_lock);
    return Answer(r, g_deviceCode);
  }
  HRESULT STDMETHODCALLTYPE GetDevicePid(LONG* r) override { return Answer(r, 0x0100); }
  HRESULT STDMETHODCALLTYPE GetDeviceVid(LONG* r) override { return Answer(r, 0x173F); }
  HRESULT STDMETHODCALLTYPE GetDeviceSN(BSTR* r) override { return Text(r, L"TS-0001"); }
  HRESULT STDMETHODCALLTYPE GetImgWidth(SHORT* r) override { return Answer(r, 256); }
  HRESULT STDMETHODCALLTYPE GetImgHeight(SHORT* r) override { return Answer(r, 288); }
  HRESULT STDMETHODCALLTYPE SetDevParameter(LONG value) override {
    // Ordinary values are recorded for the test and change nothing in the driver; the release
    // command is handled below and leaves these records alone.
    if (value != sensor::DEVICE_RELEASE_HANDSHAKE) {
      const std::lock_guard lock(g_lock);
      g_status.lastParameter = value;
      ++g_status.parameterCalls;
      return S_OK;
    }
    capturing_ = false;
    // The simulated failure keeps the caller's reference, though the capture has already ended.
    if (Failing(kFailRelease)) return E_FAIL;
    // This may destroy the object, so no member may be used after it; the return value is a
    // constant.
    Release();  // the server forgets its pointer on this answer
    return HRESULT(sensor::DEVICE_RELEASE_HANDSHAKE);
  }
  HRESULT STDMETHODCALLTYPE GetDeviceAID(BSTR* r) override {
    std::wstring aid;
    {
      const std::lock_guard lock(g_lock);
      aid = g_aid;
    }
    return Text(r, aid.c_str());
  }
  HRESULT STDMETHODCALLTYPE SetDataByIndex(LONG, BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDataByIndex(LONG index, BSTR* r) override {
    if (index == kIndexLeftAlone) return S_OK;  // a driver that writes nothing
    if (index == kKindIndexOld) return Text(r, L"capacitive");
    if (index == kKindIndex) return Text(r, L"pacitive");
    return Text(r, std::to_wstring(index).c_str());
  }

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    // COM callers expect an out pointer to be null when the call fails.
    if (points) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    com::ConnectionPoint* const points[] = {&events_};
    return com::FindConnectionPointIn(points, iid, point);
  }

 private:
  // Converts to the type of the out parameter, such as SHORT for the image size. A null pointer is
  // tolerated and still answers S_OK.
  template <typename T, typename V>
  static HRESULT Answer(T* result, V value) {
    if (result) *result = T(value);
    return S_OK;
  }
  // The string is allocated for the caller, who frees it with SysFreeString.
  static HRESULT Text(BSTR* result, const wchar_t* text) {
    if (result) *result = SysAllocString(text);
    return S_OK;
  }
  // `g_failing` is a mask, so a value of 3 makes both the open and the release fail.
  static bool Failing(LONG call) {
    const std::lock_guard lock(g_lock);
    return (g_failing & call) != 0;
  }
  // Takes the lock itself, so it must not be called with `g_lock` held.
  static void Count(LONG& counter) {
    const std::lock_guard lock(g_lock);
    ++counter;
  }
  // Copies the object's own flag into the shared status, which is where a test sees it.
  void Publish() {
    const std::lock_guard lock(g_lock);
    g_status.capturing = capturing_ ? 1 : 0;
  }

  // Atomic because the test's thread reads it in Fire while the driver's methods change it from
  // whatever thread calls them.
  std::atomic<bool> capturing_{false};
  com::ConnectionPoint events_{*this, DIID__IFPSensorEvents};
};

const com::ClassRegistration kClass = {&CLSID_TestSensor,
                                       L"Test sensor",
                                       L"FpTest.TestSensor.1",
                                       L"FpTest.TestSensor",
                                       L"Both",
                                       nullptr,
                                       nullptr,
                                       false};
const com::ClassRegistration kClass363 = {&CLSID_TestSensor363,
                                          L"Test sensor, 363 dpi",
                                          L"FpTest.TestSensor363.1",
                                          L"FpTest.TestSensor363",
                                          L"Both",
                                          nullptr,
                                          nullptr,
                                          false};

}  // namespace
}  // namespace fp::testing

using namespace fp;

extern "C" int __stdcall TestSensorFire(int events, const BYTE* pixels, LONG width, LONG height,
                                        SHORT state) {
  // This reference keeps the driver alive until Fire returns, even if a sink lets go of it during
  // the event.
  const auto sensor = testing::TestSensor::Current();
  return sensor ? sensor->Fire(events, pixels, width, height, state) : -1;
}

extern "C" void __stdcall TestSensorGetStatus(TestSensorStatus* status) {
  // Copies the whole structure under one lock, so no counter changes halfway through the copy.
  const std::lock_guard lock(testing::g_lock);
  *status = testing::g_status;
}

extern "C" void __stdcall TestSensorFireOnStart(const BYTE* pixels, LONG width, LONG height) {
  const std::lock_guard lock(testing::g_lock);
  // Copies width x height bytes, so the caller's buffer need not last until the start.
  testing::g_imageOnStart.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
  testing::g_imageOnStartWidth = width;
  testing::g_imageOnStartHeight = height;
}

extern "C" void __stdcall TestSensorSetDeviceCode(SHORT code) {
  const std::lock_guard lock(testing::g_lock);
  testing::g_deviceCode = code;
}

extern "C" void __stdcall TestSensorFailCalls(LONG calls) {
  const std::lock_guard lock(testing::g_lock);
  // Replaces the earlier mask; 0 lets the calls succeed again.
  testing::g_failing = calls;
}

extern "C" void __stdcall TestSensorSetAid(const WCHAR* aid) {
  const std::lock_guard lock(testing::g_lock);
  testing::g_aid = aid;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  // Both class identifiers create the same driver; they differ just in the identity the server
  // sees.
  static const com::CreatableClass classes[] = {
      {&CLSID_TestSensor, com::CreateObject<testing::TestSensor>},
      {&CLSID_TestSensor363, com::CreateObject<testing::TestSensor>}};
  return com::GetClassObject(classes, clsid, iid, out);
}

extern "C" HRESULT __stdcall DllCanUnloadNow() { return com::ModuleInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT __stdcall DllRegisterServer() {
  // The address of an object inside this library leads to the library's own path and not to that
  // of the test program which loaded it.
  const std::wstring path = win32::ModulePath(win32::ModuleOf(&testing::kClass));
  const HRESULT result =
      com::RegisterServerClass(testing::kClass, path, com::RegistrationScope::Machine);
  // A failure of the first class is returned at once and the second is not attempted.
  return FAILED(result)
             ? result
             : com::RegisterServerClass(testing::kClass363, path, com::RegistrationScope::Machine);
}

extern "C" HRESULT __stdcall TestSensorRegister() { return DllRegisterServer(); }

extern "C" HRESULT __stdcall DllUnregisterServer() {
  com::UnregisterServerClass(testing::kClass363, com::RegistrationScope::Machine);
  return com::UnregisterServerClass(testing::kClass, com::RegistrationScope::Machine);
}
