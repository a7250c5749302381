// The registered server driving the test sensor through COM: selection, the image road, the
// result events in every form, and verification of what it fired.
#include "algorithm/fp_algorithm.h"
#include "api_server/zarvofpapi.h"
#include "common/hex.h"
#include "platform/com/com_ptr.h"
#include "platform/com/event_sink.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/api_server/server_events.h"
#include "tests/support/present_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <chrono>
#include <atomic>
#include <functional>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fp::api {
namespace {

using namespace fp::api::testing;
using com::ComPtr;
using com::UniqueBstr;

const GUID kInterface = {
    0x6a0c2f11, 0x3b7d, 0x4e52, {0x8f, 0x10, 0x2d, 0x6b, 0x71, 0x94, 0x0f, 0x02}};
const GUID kMissingDriver = {
    0x6a0c2f11, 0x3b7d, 0x4e52, {0x8f, 0x10, 0x2d, 0x6b, 0x71, 0x94, 0x0a, 0x02}};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(TestSensorRegister(), S_OK);
    auto entry = fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1, L"TSensor", &kInterface,
                                               0x173F, 0x0100);
    entry.devType = 200;  // present without a device interface
    registration.emplace(entry);
    ASSERT_TRUE(registration->written());
    ASSERT_EQ(CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                               ctrl.put_void()),
              S_OK);
    recorder = com::MakeObject<Recorder>();
    ASSERT_EQ(advise.Advise(ctrl.get(), DIID__IFPAPICtrlEvents, recorder.get()), S_OK);
    // Only the test sensor, whatever else the machine has registered.
    ctrl->SetDataByIndex(45, nullptr);
    BSTR name = nullptr, classId = nullptr;
    ASSERT_EQ(ctrl->SelectDevice(&name, &classId, 0), S_OK);
    SysFreeString(name);
    ASSERT_EQ(ctrl->Open(1), S_OK);
    Set(0, 717, 6124);  // plain records unless a test asks for cipher records
  }
  void TearDown() override {
    advise.Unadvise();
    ctrl.reset();
    registration.reset();
    CoUninitialize();
  }

  void Set(LONG group, LONG code, LONG value) {
    SHORT result = 1;
    ASSERT_EQ(ctrl->SetParameter(group, code, value, &result), S_OK);
    ASSERT_EQ(result, 0);
  }
  short Call(HRESULT (STDMETHODCALLTYPE IFPAPICtrl::*method)(SHORT*)) {
    SHORT result = 1;
    EXPECT_EQ((ctrl.get()->*method)(&result), S_OK);
    return result;
  }
  int Press(const Image& image, SHORT state = 0, int events = 2) {
    return TestSensorFire(events, image.pixels.data(), image.width, image.height, state);
  }
  Image Blank() { return Image{Bytes(256 * 288, 200), 256, 288}; }
  TestSensorStatus Status() {
    TestSensorStatus status{};
    TestSensorGetStatus(&status);
    return status;
  }
  // A further server object with the test sensor selected, and so its own driver object.
  ComPtr<IFPAPICtrl> SelectedObject() {
    ComPtr<IFPAPICtrl> object;
    EXPECT_EQ(CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                               object.put_void()),
              S_OK);
    if (!object) return object;
    object->SetDataByIndex(45, nullptr);
    BSTR name = nullptr, classId = nullptr;
    EXPECT_EQ(object->SelectDevice(&name, &classId, 0), S_OK);
    SysFreeString(name);
    return object;
  }
  std::optional<Image> Print(const char* name) {
    auto image = LoadPrint(name);
    if (!image) ADD_FAILURE() << "print " << name << " missing";
    return image;
  }

  std::optional<fp::testing::ScopedRegistration> registration;
  ComPtr<IFPAPICtrl> ctrl;
  ComPtr<Recorder> recorder;
  com::AdviseConnection advise;
};

TEST_F(CaptureTest, RejectedImagesRestartTheCaptureAndAStopStopsIt) {
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  EXPECT_EQ(Press(Blank(), 0, 1), 0);  // StandardImgCallBack: not the image source
  EXPECT_TRUE(recorder->Take().empty());
  const int startsBefore = Status().starts;
  EXPECT_EQ(Press(Blank(), 5), 0);  // a driver state
  std::vector<Fired> fired = recorder->Take();
  EXPECT_EQ(Ids(fired), (std::vector<DISPID>{1, 1, 4, 8}));
  EXPECT_EQ(fired[0].step, -1);
  EXPECT_EQ(fired[1].state, 5);
  EXPECT_EQ(Status().starts, startsBefore + 1);
  EXPECT_EQ(Status().capturing, 1);
  EXPECT_EQ(Press(Blank()), 0);  // no ridges: the extraction fails
  EXPECT_EQ(Ids(recorder->Take()), (std::vector<DISPID>{1}));
  EXPECT_EQ(Status().capturing, 1);
  EXPECT_EQ(TestSensorFire(2, nullptr, -5001, 0, 100), 0);
  fired = recorder->Take();
  ASSERT_EQ(Ids(fired), (std::vector<DISPID>{11}));
  EXPECT_EQ(fired[0].state, -5001);
  EXPECT_EQ(fired[0].text, "");
  EXPECT_EQ(Call(&IFPAPICtrl::StopGetTemplate), -2016);  // the other mode
  EXPECT_EQ(Call(&IFPAPICtrl::StopGetFeature), 0);
  EXPECT_EQ(Press(Blank()), -1);
  // Enciphered output cannot start without key and IV texts; a text that a NUL ends at once
  // is none, since the cipher reads it only that far.
  Set(0, 717, 0);
  const UniqueBstr key(L"key"), empty(L""), cut(std::wstring_view(L"\0key", 4));
  const std::pair<BSTR, BSTR> textless[] = {
      {empty.get(), empty.get()}, {cut.get(), key.get()}, {key.get(), nullptr}};
  for (const auto& [keyText, ivText] : textless) {
    ASSERT_EQ(ctrl->SetEnParameter(keyText, ivText), S_OK);
    EXPECT_EQ(Call(&IFPAPICtrl::StartGetFeature), -3002);
  }
}

// A failed device ends the capture whichever image the client reads; the driver reports it
// with the original image's event.
TEST_F(CaptureTest, ADeviceFailureReachesTheClientWithEitherImageSource) {
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  for (const LONG source : {0, 1}) {
    SCOPED_TRACE(source);
    Set(0, 1, source);
    EXPECT_EQ(TestSensorFire(2, nullptr, -5001, 0, 100), 0);
    const std::vector<Fired> fired = recorder->Take();
    ASSERT_EQ(Ids(fired), (std::vector<DISPID>{11}));
    EXPECT_EQ(fired[0].state, -5001);
  }
}

// The device getters answer for the driver while there is one, and -1003 (or an empty
// serial) once it has gone.
TEST_F(CaptureTest, DeviceGettersAnswerForTheDriver) {
  using ShortGetter = HRESULT (STDMETHODCALLTYPE IFPAPICtrl::*)(SHORT*);
  using LongGetter = HRESULT (STDMETHODCALLTYPE IFPAPICtrl::*)(LONG*);
  const std::pair<ShortGetter, SHORT> shorts[] = {{&IFPAPICtrl::GetDeviceCode, 45},
                                                  {&IFPAPICtrl::GetImgWidth, 256},
                                                  {&IFPAPICtrl::GetImgHeight, 288}};
  const std::pair<LongGetter, LONG> longs[] = {{&IFPAPICtrl::GetDevicePid, 0x0100},
                                               {&IFPAPICtrl::GetDeviceVid, 0x173F}};
  for (const bool withDriver : {true, false}) {
    SCOPED_TRACE(withDriver ? "with the driver" : "without a driver");
    for (const auto& [getter, answer] : shorts)
      EXPECT_EQ(Call(getter), withDriver ? answer : -1003);
    for (const auto& [getter, answer] : longs) {
      LONG value = 1;
      EXPECT_EQ((ctrl.get()->*getter)(&value), S_OK);
      EXPECT_EQ(value, withDriver ? answer : -1003);
    }
    UniqueBstr serial;
    EXPECT_EQ(ctrl->GetDeviceSN(serial.put()), S_OK);
    EXPECT_EQ(serial.view(), withDriver ? L"TS-0001" : L"");
    SHORT ended = 1;
    ASSERT_EQ(ctrl->UnInitDevice(&ended), S_OK);
  }
}

// A client may end the driver from inside the server's events.
TEST_F(CaptureTest, AHandlerCanEndTheDriver) {
  SHORT ended = 1;
  recorder->onEvent = [&](DISPID id) {
    if (id == 1 && ended == 1) ctrl->UnInitDevice(&ended);
  };
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  EXPECT_EQ(Press(Blank(), 5), 0);
  EXPECT_EQ(ended, 0);
  recorder->onEvent = nullptr;
  EXPECT_EQ(Call(&IFPAPICtrl::GetDeviceCode), -1003);
  EXPECT_EQ(Status().objects, 0);
}

// A driver call that fails at the COM level is a failure, whatever the driver wrote: no open,
// and a release command that fails reports -1003 (the driver is gone all the same).
TEST_F(CaptureTest, DriverCallsThatFailAtTheComLevelAreFailures) {
  ASSERT_EQ(ctrl->Close(), S_OK);
  TestSensorFailCalls(TEST_SENSOR_FAIL_OPEN_DEVICE);
  EXPECT_EQ(ctrl->Open(1), HRESULT(-1003));
  EXPECT_EQ(Call(&IFPAPICtrl::OpenDevice), -1003);
  TestSensorFailCalls(TEST_SENSOR_FAIL_RELEASE);
  EXPECT_EQ(Call(&IFPAPICtrl::UnInitDevice), -1003);
  TestSensorFailCalls(0);
  EXPECT_EQ(Call(&IFPAPICtrl::GetDeviceCode), -1003);
  EXPECT_EQ(Status().objects, 0);
}

// True once `done` holds, false when `limit` passed first.
template <typename Done>
bool Eventually(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(10);
  }
  return true;
}

// A client that lets its last reference go inside an event frees nothing under the event's
// call: the object, with its driver, goes once the event is out.
TEST_F(CaptureTest, AClientMayLetTheServerGoInsideAnEvent) {
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  const TestSensorStatus before = Status();
  LONG closesInside = -1;
  recorder->onEvent = [&](DISPID id) {
    if (id != 1 || !ctrl) return;
    advise.Unadvise();
    ctrl.reset();
    closesInside = Status().closes;
  };
  ASSERT_EQ(Press(Blank(), 5), 0);
  recorder->onEvent = nullptr;
  EXPECT_EQ(closesInside, before.closes) << "the object went under the event's call";
  EXPECT_TRUE(Eventually([&] { return Status().closes == before.closes + 1; }))
      << "the object never went";
  EXPECT_TRUE(Eventually([&] { return Status().objects == 0; }));
}

// A take-over by another object while a handler on the capture thread closes, ends or lets go
// of its object neither hangs nor leaves a sensor open: the taker gets the sensor.
TEST_F(CaptureTest, ATakeOverDuringAHandlerThatClosesNeitherHangsNorLeavesTheSensorOpen) {
  using Action = std::function<void()>;
  const std::pair<const char*, Action> actions[] = {
      {"Close", [&] { ctrl->Close(); }},
      {"UnInitDevice", [&] { Call(&IFPAPICtrl::UnInitDevice); }},
      {"release",
       [&] {
         advise.Unadvise();
         ctrl.reset();
       }},
  };
  for (const auto& [name, action] : actions) {
    SCOPED_TRACE(name);
    ComPtr<IFPAPICtrl> taker = SelectedObject();
    ASSERT_TRUE(taker);
    // Selected after the taker, so that the test driver fires this object's images.
    ctrl = SelectedObject();
    ASSERT_TRUE(ctrl);
    ASSERT_EQ(advise.Advise(ctrl.get(), DIID__IFPAPICtrlEvents, recorder.get()), S_OK);
    Set(0, 717, 6124);
    ASSERT_EQ(ctrl->Open(1), S_OK);
    ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
    const TestSensorStatus before = Status();
    std::thread taking;
    std::atomic<HRESULT> taken{E_PENDING};
    bool closedForTaker = false;
    recorder->onEvent = [&](DISPID id) {
      if (id != 1 || taking.joinable()) return;
      taking = std::thread([&] { taken = taker->Open(1); });
      // The holder's device thread closes the sensor for the taker while this handler runs.
      closedForTaker = Eventually([&] { return Status().closes > before.closes; },
                                  std::chrono::milliseconds(3000));
      action();
    };
    ASSERT_EQ(Press(Blank(), 5), 0);
    recorder->onEvent = nullptr;
    ASSERT_TRUE(taking.joinable());
    EXPECT_TRUE(closedForTaker) << "the device thread did not close while the handler ran";
    EXPECT_TRUE(Eventually([&] { return taken != E_PENDING; })) << "the taker hung";
    taking.join();
    EXPECT_EQ(taken, S_OK);
    EXPECT_EQ(Status().opens, before.opens + 1);  // the taker's
    EXPECT_GE(Status().closes, before.closes + 1);
    ASSERT_EQ(taker->Close(), S_OK);
    EXPECT_LE(Status().opens - Status().closes, before.opens - before.closes - 1)
        << "a sensor was left open";
    taker.reset();
  }
}

TEST_F(CaptureTest, SelectionFollowsThePriorities) {
  auto other =
      fp::testing::MakeRegistration(kMissingDriver, 46, 5, L"Missing", &kInterface, 0x173F, 0x0101);
  other.devType = 200;
  fp::testing::ScopedRegistration lower(other);
  const auto filter = [&] {
    ctrl->SetDataByIndex(0, nullptr);
    ctrl->SetDataByIndex(45, nullptr);
    ctrl->SetDataByIndex(46, nullptr);
  };
  filter();
  BSTR name = nullptr, classId = nullptr;
  EXPECT_EQ(ctrl->SelectDevice(&name, &classId, 0), S_OK);
  EXPECT_EQ(std::wstring(name), L"TSensor");
  SysFreeString(name);
  other.bootPriority = 0;
  fp::testing::ScopedRegistration higher(other);
  filter();
  EXPECT_EQ(ctrl->SelectDevice(&name, &classId, 0), HRESULT(-1003));  // chosen, not creatable
  EXPECT_EQ(std::wstring(name), L"Missing");
  SysFreeString(name);
}

// A deviceclsid value that exists makes a registration eligible, also when it does not parse.
TEST_F(CaptureTest, AnUnparsableDeviceInterfaceClassStillCounts) {
  auto entry =
      fp::testing::MakeRegistration(kMissingDriver, 48, 1, L"Odd", &kInterface, 0x173F, 0x0103);
  entry.devType = 200;
  entry.deviceClsid = L"not a class";
  fp::testing::ScopedRegistration odd(entry);
  ctrl->SetDataByIndex(0, nullptr);
  ctrl->SetDataByIndex(48, nullptr);
  BSTR name = nullptr, classId = nullptr;
  EXPECT_EQ(ctrl->SelectDevice(&name, &classId, 0), HRESULT(-1003));  // chosen, not creatable
  SysFreeString(name);
}

// The notice of a take-over comes on the guard's device thread; a client that lets its object
// go there frees nothing under the notice's call either.
TEST_F(CaptureTest, AClientMayLetTheServerGoInsideTheTakeOverNotice) {
  ComPtr<IFPAPICtrl> taker = SelectedObject();
  ASSERT_TRUE(taker);
  const TestSensorStatus before = Status();
  LONG objectsInside = -1;
  std::atomic<bool> told{false};
  recorder->onEvent = [&](DISPID id) {
    if (id != 11 || !ctrl) return;
    advise.Unadvise();
    ctrl.reset();
    objectsInside = Status().objects;
    told = true;
  };
  ASSERT_EQ(taker->Open(1), S_OK);
  EXPECT_TRUE(Eventually([&] { return told.load(); })) << "no notice of the take-over";
  recorder->onEvent = nullptr;
  EXPECT_EQ(objectsInside, before.objects) << "the object went under the notice's call";
  EXPECT_TRUE(Eventually([&] { return Status().objects == before.objects - 1; }))
      << "the object never went";
  EXPECT_EQ(taker->Close(), S_OK);
}

TEST_F(CaptureTest, HandsTheSensorOverAndEndsTheDriverClosedFirst) {
  ComPtr<IFPAPICtrl> second = SelectedObject();
  ASSERT_TRUE(second);
  const TestSensorStatus before = Status();
  ASSERT_EQ(second->Open(1), S_OK);  // the first object's device is closed for it
  EXPECT_EQ(Status().closes, before.closes + 1);
  // and the first object's client learns that its capture has ended
  ASSERT_TRUE(recorder->WaitFor(11, std::chrono::seconds(10)));
  std::vector<Fired> told = recorder->Take();
  ASSERT_EQ(Ids(told), (std::vector<DISPID>{11}));
  EXPECT_EQ(told[0].state, -2015);
  EXPECT_EQ(ctrl->Close(), S_OK);  // and its Close leaves the second's device alone
  EXPECT_EQ(Status().closes, before.closes + 1);
  EXPECT_EQ(second->Close(), S_OK);
  EXPECT_EQ(Status().closes, before.closes + 2);

  SHORT result = 1;
  ASSERT_EQ(second->OpenDevice(&result), S_OK);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(second->StartGetTemplate(&result), S_OK);
  const int objects = Status().objects;
  ASSERT_EQ(second->UnInitDevice(&result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Status().closes, before.closes + 3);  // closed before its events were unadvised
  EXPECT_EQ(Status().objects, objects - 1);       // and ended by the release command
  ASSERT_EQ(second->UnInitDevice(&result), S_OK);
  EXPECT_EQ(result, -1003);
}

TEST_F(CaptureTest, DataByIndexAndTheAidPrefixFollowTheDevice) {
  BSTR text = nullptr;
  // The sensor kind, by device code: the models that report it, the index they take it at and
  // the text that reads as empty; code 45 reports none.
  struct Kind {
    SHORT deviceCode;
    HRESULT answer;
    const wchar_t* text;
  };
  const Kind kinds[] = {{45, HRESULT(-1), L"-1"},
                        {19, S_OK, L""},
                        {20, S_OK, L"pacitive"},
                        {81, S_OK, L"pacitive"},
                        {13, S_OK, L""}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.deviceCode);
    TestSensorSetDeviceCode(kind.deviceCode);
    EXPECT_EQ(ctrl->GetDataByIndex(131001, &text), kind.answer);
    EXPECT_EQ(std::wstring(text), kind.text);
    SysFreeString(text);
  }
  TestSensorSetDeviceCode(45);
  EXPECT_EQ(ctrl->GetDataByIndex(7, &text), HRESULT(-1));
  EXPECT_EQ(std::wstring(text), L"7");
  SysFreeString(text);
  // A driver that writes nothing: the caller still gets a text of its own, never its own back.
  const UniqueBstr passed(L"mine");
  text = passed.get();
  EXPECT_EQ(ctrl->GetDataByIndex(404, &text), HRESULT(-1));
  ASSERT_NE(text, passed.get());
  EXPECT_EQ(std::wstring(text), L"");
  SysFreeString(text);
  EXPECT_EQ(ctrl->GetDataByIndex(10081, &text), HRESULT(-1));
  EXPECT_EQ(std::wstring(text), L"TSensor");
  SysFreeString(text);

  // A device whose AID does not begin with "FA" gets no prefix, whatever came before.
  TestSensorSetAid(L"XB000000OTHER");
  SHORT result = 1;
  ASSERT_EQ(ctrl->CloseDevice(&result), S_OK);
  ASSERT_EQ(ctrl->OpenDevice(&result), S_OK);
  ASSERT_EQ(result, 0);
  BSTR aid = nullptr;
  ASSERT_EQ(ctrl->GetDeviceAID(&aid), S_OK);
  EXPECT_EQ(std::wstring(aid), L"XB000000OTHER");
  SysFreeString(aid);
  TestSensorSetAid(L"FA000000TESTSENSOR");
  const auto print = LoadPrint("101_1");
  ASSERT_TRUE(print);
  TestSensorSetAid(L"XB000000OTHER");
  ASSERT_EQ(ctrl->StartGetFeature(&result), S_OK);
  ASSERT_EQ(Press(*print), 0);
  const std::vector<Fired> fired = recorder->Take();
  const Fired* feature = Find(fired, 2);
  ASSERT_NE(feature, nullptr);
  EXPECT_NE(std::string(feature->bytes.begin(), feature->bytes.begin() + 2), "FA");
  TestSensorSetAid(L"FA000000TESTSENSOR");
}

TEST_F(CaptureTest, EnumeratesPresentSensorsAndBootsByDeviceCode) {
  ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 1, true));
  SHORT codes[128] = {};
  SHORT count = 0;
  ASSERT_EQ(ctrl->EnumDevices(codes, &count), S_OK);
  ASSERT_GE(count, 1);
  EXPECT_NE(std::find(codes, codes + count, 45), codes + count);
  ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 1, false));
  ASSERT_EQ(ctrl->EnumDevices(codes, &count), S_OK);
  EXPECT_EQ(std::find(codes, codes + std::max<SHORT>(count, 0), 45),
            codes + std::max<SHORT>(count, 0));

  SHORT answer = 0;
  ASSERT_EQ(ctrl->EnumSensors(&answer), S_OK);
  EXPECT_EQ(answer, 1);  // the driver's own answer
  ASSERT_EQ(ctrl->SetBootDevice(45), S_OK);
  ASSERT_EQ(ctrl->InitDevice(&answer), S_OK);
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(ctrl->GetDeviceCode(&answer), S_OK);
  EXPECT_EQ(answer, 45);
  BSTR name = nullptr;
  ASSERT_EQ(ctrl->GetDeviceName(45, &name), S_OK);
  EXPECT_EQ(std::wstring(name), L"TSensor");
  SysFreeString(name);
  ASSERT_EQ(ctrl->SetBootDevice(97), S_OK);  // unknown: no driver class
  EXPECT_EQ(ctrl->InitDevice(&answer), S_OK);
  EXPECT_EQ(answer, -1005);
}

constexpr wchar_t kChildRole[] = L"FP_CAPTURE_TEST_CHILD";
constexpr wchar_t kChildReady[] = L"fp_capture_test_child_ready";

// A copy of this program that opens the test sensor with mode 1 in its fixture, then plays
// its role in CaptureTest.OtherProcess.
struct ChildProcess {
  PROCESS_INFORMATION process{};
  explicit ChildProcess(const wchar_t* role) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(path) + L"\" --gtest_filter=CaptureTest.OtherProcess";
    SetEnvironmentVariableW(kChildRole, role);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    SetEnvironmentVariableW(kChildRole, nullptr);
  }
  ~ChildProcess() {
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  DWORD Wait() {
    DWORD code = 1;
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
};

TEST_F(CaptureTest, OtherProcess) {
  wchar_t role[16] = {};
  if (!GetEnvironmentVariableW(kChildRole, role, 16)) GTEST_SKIP() << "run as a child only";
  // The fixture took the sensor from the parent; a holder stays until it is killed.
  if (std::wstring(role) == L"hold") {
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, kChildReady);
    SetEvent(ready);
    CloseHandle(ready);
    Sleep(60000);
  }
}

TEST_F(CaptureTest, ProcessesTakeTheSensorFromEachOtherThroughTheServer) {
  const int closes = Status().closes;
  {
    ChildProcess taker(L"take");
    EXPECT_EQ(taker.Wait(), 0u);
  }
  EXPECT_EQ(Status().closes, closes + 1);  // this process's device was closed for the child
  ASSERT_TRUE(recorder->WaitFor(11, std::chrono::seconds(10)));  // and its client was told
  const std::vector<Fired> told = recorder->Take();
  ASSERT_EQ(Ids(told), (std::vector<DISPID>{11}));
  EXPECT_EQ(told[0].state, -2015);
  EXPECT_EQ(ctrl->Open(1), S_OK);         // the child closed and ended: nothing to ask
  EXPECT_TRUE(recorder->Take().empty());  // opening again tells nothing
  HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, kChildReady);
  {
    ChildProcess holder(L"hold");
    ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(Status().closes, closes + 2);
    TerminateProcess(holder.process.hProcess, 9);
    holder.Wait();
  }
  const DWORD asked = GetTickCount();
  EXPECT_EQ(ctrl->Open(1), S_OK);  // a killed holder is replaced without waiting
  EXPECT_LT(GetTickCount() - asked, 3000u);
  CloseHandle(ready);
}

TEST_F(CaptureTest, TheDriverClassChoosesTheResolutionAndKeepsTheAidSwitch) {
  auto entry = fp::testing::MakeRegistration(CLSID_TestSensor363, 47, 1, L"TS363", &kInterface,
                                             0x173F, 0x0102);
  entry.devType = 200;
  const fp::testing::ScopedRegistration registration363(entry);
  LONG dpi = 0;
  ASSERT_EQ(ctrl->GetiCurDpiParameter(&dpi), S_OK);
  EXPECT_EQ(dpi, 500);  // the test sensor's class is not one of the four
  // Leaving the AID prefix off is passed to the driver, and kept by no class but one.
  Set(2, 1, 1);
  SHORT result = 1;
  const int calls = Status().parameterCalls;
  ASSERT_EQ(ctrl->OpenDevice(&result), S_OK);
  EXPECT_EQ(Status().lastParameter, 1);
  EXPECT_EQ(Status().parameterCalls, calls + 1);
  ASSERT_EQ(ctrl->OpenDevice(&result), S_OK);  // the switch did not outlive the context
  EXPECT_EQ(Status().parameterCalls, calls + 1);
  ctrl->SetDataByIndex(0, nullptr);
  ctrl->SetDataByIndex(47, nullptr);
  BSTR name = nullptr, classId = nullptr;
  ASSERT_EQ(ctrl->SelectDevice(&name, &classId, 0), S_OK);
  SysFreeString(name);
  ASSERT_EQ(ctrl->OpenDevice(&result), S_OK);
  ASSERT_EQ(ctrl->GetiCurDpiParameter(&dpi), S_OK);
  EXPECT_EQ(dpi, 363);
}

// The engine's own record of an image, as the server should fire it.
Bytes EngineRecord(const Image& image) {
  FPAlgContext* context = FPAlgCreate(500, 0);
  Bytes pixels = image.pixels;
  Bytes record(FPALG_RECORD_HOLDER_SIZE);
  int length = 0, quality = 0;
  const int result = FPAlgExtract(image.width, image.height, pixels.data(), record.data(), &length,
                                  &quality, context);
  FPAlgFree(context);
  if (result != FPALG_EXTRACTED) return {};
  record.resize(std::size_t(length));
  return record;
}

TEST_F(CaptureTest, EnrolsCapturesAndVerifiesInEveryForm) {
  const auto a1 = Print("101_1"), a2 = Print("101_2"), a3 = Print("101_3"), a4 = Print("101_4");
  const auto b1 = Print("102_1");
  ASSERT_TRUE(a1 && a2 && a3 && a4 && b1);

  ASSERT_EQ(Call(&IFPAPICtrl::StartGetTemplate), 0);
  for (const auto* image : {&*a1, &*a2, &*a3}) ASSERT_EQ(Press(*image), 0);
  std::vector<Fired> fired = recorder->Take();
  const Fired* combo = Find(fired, 7);
  ASSERT_NE(combo, nullptr) << "no template from three presses of one finger";
  EXPECT_EQ(combo->combo, 123);
  const Fired* templ = Find(fired, 3);
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(templ->bytes, combo->bytes);
  EXPECT_EQ(templ->pressTimes, 3);
  EXPECT_EQ(std::string(templ->bytes.begin(), templ->bytes.begin() + 8), "FA000000");
  const Bytes templateRecord = templ->bytes;

  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  ASSERT_EQ(Press(*a4), 0);
  fired = recorder->Take();
  EXPECT_EQ(Ids(fired), (std::vector<DISPID>{1, 1, 4, 8, 2, 5, 9}));
  const Fired* feature = Find(fired, 2);
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(Bytes(feature->bytes.begin() + 8, feature->bytes.end()), EngineRecord(*a4));
  EXPECT_EQ(Find(fired, 9)->text, HexEncode(feature->bytes));
  EXPECT_EQ(Status().capturing, 0);  // a feature leaves the driver stopped

  SHORT same = 0, other = 0;
  ASSERT_EQ(ctrl->Verify(const_cast<BYTE*>(templateRecord.data()),
                         const_cast<BYTE*>(feature->bytes.data()), &same),
            S_OK);
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  ASSERT_EQ(Press(*b1), 0);
  const std::vector<Fired> otherFired = recorder->Take();
  const Fired* otherFeature = Find(otherFired, 2);
  ASSERT_NE(otherFeature, nullptr);
  ASSERT_EQ(ctrl->Verify(const_cast<BYTE*>(templateRecord.data()),
                         const_cast<BYTE*>(otherFeature->bytes.data()), &other),
            S_OK);
  EXPECT_GT(same, other);
  EXPECT_GE(same, 37) << "the same finger passes the default threshold";

  // The texts of the events verify alike.
  const std::string tHex = HexEncode(templateRecord);
  const UniqueBstr t(std::wstring(tHex.begin(), tHex.end()));
  const std::string fHex = Find(fired, 9)->text;
  const UniqueBstr f(std::wstring(fHex.begin(), fHex.end()));
  SHORT viaHex = 0, viaBase64 = 0;
  ASSERT_EQ(ctrl->VerifyWithHexString(t.get(), f.get(), &viaHex), S_OK);
  EXPECT_EQ(viaHex, same);
  const std::string fBase64 = Find(fired, 5)->text;
  const UniqueBstr fb(std::wstring(fBase64.begin(), fBase64.end()));
  BSTR templateBase64 = nullptr;
  ASSERT_EQ(ctrl->ByteArrayToBase64String(const_cast<BYTE*>(templateRecord.data()),
                                          ULONG(templateRecord.size()), &templateBase64),
            S_OK);
  ASSERT_EQ(ctrl->VerifyWithBase64String(templateBase64, fb.get(), &viaBase64), S_OK);
  SysFreeString(templateBase64);
  EXPECT_EQ(viaBase64, same);

  // Finger data: the template as the right index finger.
  char head[16];
  std::snprintf(head, sizeof head, "01%02X%02X%02X%02X", 2, 1,
                unsigned(templateRecord.size() & 255), unsigned(templateRecord.size() >> 8));
  const std::string block = head + tHex;
  const UniqueBstr blockText(std::wstring(block.begin(), block.end()));
  SHORT viaBlock = 0;
  ASSERT_EQ(ctrl->VerifyWithHexOcxTemplate(blockText.get(), f.get(), &viaBlock), S_OK);
  EXPECT_EQ(viaBlock, same);

  // Enciphered: the same record inside a cipher record.
  Set(0, 717, 0);
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  ASSERT_EQ(Press(*a4), 0);
  fired = recorder->Take();
  const Fired* cipher = Find(fired, 2);
  ASSERT_NE(cipher, nullptr);
  EXPECT_EQ(Find(fired, 7), nullptr);
  EXPECT_EQ(cipher->bytes[2] | cipher->bytes[3], 0);
  SHORT viaCipher = 0;
  ASSERT_EQ(ctrl->Verify(const_cast<BYTE*>(templateRecord.data()),
                         const_cast<BYTE*>(cipher->bytes.data()), &viaCipher),
            S_OK);
  EXPECT_EQ(viaCipher, same);
}

// A record that cannot be enciphered when it is fired ends the capture with OnImageError
// -3002: never silence, never a plain record.
TEST_F(CaptureTest, ARecordThatCannotBeEncipheredIsReportedAsAnError) {
  const auto print = Print("101_1");
  ASSERT_TRUE(print);
  const UniqueBstr empty(L""), key(L"key"), iv(L"iv");
  struct Case {
    const char* name;
    LONG encodingAtStart;
    std::function<void()> duringCapture;
  };
  const Case cases[] = {
      {"texts emptied", 0, [&] { ctrl->SetEnParameter(empty.get(), empty.get()); }},
      {"cipher switched on without texts", 6124,
       [&] {
         ctrl->SetEnParameter(empty.get(), empty.get());
         SHORT result = 1;
         ctrl->SetParameter(0, 717, 0, &result);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctrl->SetEnParameter(key.get(), iv.get());
    Set(0, 717, c.encodingAtStart);
    recorder->onEvent = [&](DISPID id) {
      if (id == 1) c.duringCapture();
    };
    ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
    ASSERT_EQ(Press(*print), 0);
    recorder->onEvent = nullptr;
    const std::vector<Fired> fired = recorder->Take();
    EXPECT_EQ(Find(fired, 2), nullptr);
    const Fired* error = Find(fired, 11);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->state, -3002);
  }
}

// The serial that an HXT700 sends after the pixels rides with the image; the image of any other
// device carries zeros there.
TEST_F(CaptureTest, TheBytesAfterThePixelsRideWithTheImage) {
  const Image image = Blank();
  const std::string serial = "HXT700-SERIAL-0042";
  Bytes sent = image.pixels;
  sent.insert(sent.end(), serial.begin(), serial.end());
  sent.resize(image.pixels.size() + 38, 0);
  for (const wchar_t* product : {L"TSensor", L"HXT700"}) {
    SCOPED_TRACE(std::string(product, product + wcslen(product)));
    auto entry = fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1, product, &kInterface,
                                               0x173F, 0x0100);
    entry.devType = 200;
    const fp::testing::ScopedRegistration named(entry);
    ctrl->SetDataByIndex(0, nullptr);
    ctrl->SetDataByIndex(45, nullptr);
    BSTR name = nullptr, classId = nullptr;
    ASSERT_EQ(ctrl->SelectDevice(&name, &classId, 0), S_OK);
    SysFreeString(name);
    ASSERT_EQ(ctrl->Open(1), S_OK);
    ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
    ASSERT_EQ(TestSensorFire(2, sent.data(), image.width, image.height, 5), 0);
    const std::vector<Fired> fired = recorder->Take();
    ASSERT_FALSE(fired.empty());
    const Bytes expected =
        std::wstring_view(product) == L"HXT700" ? Bytes(sent.end() - 38, sent.end()) : Bytes(38, 0);
    EXPECT_EQ(fired[0].trailer, expected);
    ASSERT_EQ(ctrl->Close(), S_OK);
  }
}

// The capture is armed before the driver starts: an image that the driver delivers as soon as
// it starts is the feature.
TEST_F(CaptureTest, TheDriversFirstImageCounts) {
  const auto print = Print("101_1");
  ASSERT_TRUE(print);
  TestSensorFireOnStart(print->pixels.data(), print->width, print->height);
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), 0);
  EXPECT_NE(Find(recorder->Take(), 2), nullptr);
}

// The driver answers "capturing already" to a feature start over a template capture with two
// presses in: the feature is the record of the press that follows.
TEST_F(CaptureTest, AFeatureStartedOverATemplateCaptureIsTheNextPress) {
  const auto a1 = Print("101_1"), a2 = Print("101_2"), b1 = Print("102_1");
  ASSERT_TRUE(a1 && a2 && b1);
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetTemplate), 0);
  for (const auto* image : {&*a1, &*a2}) ASSERT_EQ(Press(*image), 0);
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetFeature), -2016);
  recorder->Take();
  ASSERT_EQ(Press(*b1), 0);
  const std::vector<Fired> fired = recorder->Take();
  const Fired* feature = Find(fired, 2);
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(Bytes(feature->bytes.begin() + 8, feature->bytes.end()), EngineRecord(*b1));
}

TEST_F(CaptureTest, MergesTheNewestPressAndStartsAgainAfterSix) {
  const auto a1 = Print("101_1"), a3 = Print("101_3"), a4 = Print("101_4");
  ASSERT_TRUE(a1 && a3 && a4);
  std::vector<Image> others;
  for (const char* name : {"102_1", "103_1", "104_1", "105_1", "106_1", "107_1"}) {
    auto image = Print(name);
    ASSERT_TRUE(image);
    others.push_back(*image);
  }
  // Press 2 is another finger: presses 1, 3 and 4 make the template.
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetTemplate), 0);
  for (const Image* image : std::initializer_list<const Image*>{&*a1, &others[0], &*a3, &*a4})
    ASSERT_EQ(Press(*image), 0);
  const std::vector<Fired> fired = recorder->Take();
  const Fired* combo = Find(fired, 7);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->combo, 134);

  // Six fingers agree on nothing: the seventh press counts as the first again.
  ASSERT_EQ(Call(&IFPAPICtrl::StartGetTemplate), 0);
  for (const Image& image : others) ASSERT_EQ(Press(image), 0);
  std::vector<Fired> six = recorder->Take();
  EXPECT_EQ(Find(six, 7), nullptr);
  int accepted = 0;
  for (const Fired& f : six) accepted += f.id == 1 && f.step >= 0 && f.state == 0;
  ASSERT_EQ(accepted, 6) << "every one of the six prints gives a feature";
  ASSERT_EQ(Press(*a1), 0);
  six = recorder->Take();
  ASSERT_GE(six.size(), 2u);
  EXPECT_EQ(six[1].step, 0);
}

}  // namespace
}  // namespace fp::api
