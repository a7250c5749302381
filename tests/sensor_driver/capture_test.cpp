// The driver as its clients see it: opened by ProgID, images through both events, the device
// lost and found again, release in every state.
#include "platform/com/event_sink.h"
#include "sensor_driver/driver_codes.h"
#include "sensor_interface/sensor_codes.h"
#include "tests/sensor_driver/address_space_squeeze.h"
#include "tests/sensor_driver/driver_fixture.h"

#include <atomic>
#include <cwctype>
#include <thread>

namespace fp::test {
namespace {

using sensor::DISPID_ORIGINAL_IMG_CALLBACK;
using sensor::DISPID_STANDARD_IMG_CALLBACK;

HRESULT AdviseForever(IFPSensor* sensor, IUnknown* sink) {
  com::ComPtr<IConnectionPointContainer> container;
  HRESULT hr = sensor->QueryInterface(IID_IConnectionPointContainer, container.put_void());
  com::ComPtr<IConnectionPoint> point;
  if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(DIID__IFPSensorEvents, point.put());
  DWORD cookie = 0;
  return SUCCEEDED(hr) ? point->Advise(sink, &cookie) : hr;
}

void ExpectImage(const ImageEvent& event, DISPID id, const std::vector<std::uint8_t>& pressed) {
  EXPECT_EQ(event.id, id);
  EXPECT_EQ(event.state, sensor::SENSOR_STATE_IMAGE);
  EXPECT_EQ(event.width, 256);
  EXPECT_EQ(event.height, 288);
  EXPECT_TRUE(event.pixels == pressed) << "the image differs from the press";
}

TEST_F(DriverTest, PressArrivesThroughBothEventsAndAHandlerCanStopTheCapture) {
  ASSERT_TRUE(SensorSim(L"plug"));
  const auto first = MakePress(1);
  const auto second = MakePress(2);
  ASSERT_TRUE(SensorSim(L"press \"" + WritePgm(L"fp-press-1.pgm", first) + L"\" \"" +
                        WritePgm(L"fp-press-2.pgm", second) + L"\""));

  com::ComPtr<IFPSensor> sensor = CreateDriver();
  auto recorder = com::MakeObject<ImageRecorder>();
  IFPSensor* raw = sensor.get();
  recorder->onEvent = [raw](const ImageEvent& event) {
    SHORT ignored = 0;
    if (event.id == DISPID_STANDARD_IMG_CALLBACK) raw->StopGetImgs(&ignored);
  };
  com::AdviseConnection connection;
  ASSERT_EQ(connection.Advise(sensor.get(), DIID__IFPSensorEvents, recorder.get()), S_OK);

  ASSERT_EQ(Call(&IFPSensor::OpenDevice, raw), 0);
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, raw), 0);
  ASSERT_TRUE(recorder->WaitForCount(2, 10s));
  // Stopped from the handler: the second press stays on the module.
  EXPECT_FALSE(recorder->WaitForCount(3, 1500ms));
  EXPECT_EQ(sim::ReadStatus().queuedPresses, 1);

  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, raw), 0);
  ASSERT_TRUE(recorder->WaitForCount(4, 10s));
  const auto events = recorder->Events();
  ASSERT_EQ(events.size(), 4u);
  ExpectImage(events[0], DISPID_ORIGINAL_IMG_CALLBACK, first);
  ExpectImage(events[1], DISPID_STANDARD_IMG_CALLBACK, first);
  ExpectImage(events[2], DISPID_ORIGINAL_IMG_CALLBACK, second);
  ExpectImage(events[3], DISPID_STANDARD_IMG_CALLBACK, second);

  EXPECT_EQ(Call(&IFPSensor::CloseDevice, raw), 0);
  EXPECT_EQ(connection.Unadvise(), S_OK);
}

TEST_F(DriverTest, UnpluggingReportsTheLossOnceAndReplugAndReopenCaptureAgain) {
  ASSERT_TRUE(SensorSim(L"plug"));
  auto recorder = com::MakeObject<ImageRecorder>();
  com::AdviseConnection connection;
  const com::ComPtr<IFPSensor> sensor = OpenAdvised(recorder.get(), connection);
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);

  ASSERT_TRUE(SensorSim(L"unplug"));
  ASSERT_TRUE(recorder->WaitForCount(1, 10s));
  EXPECT_FALSE(recorder->WaitForCount(2, 1500ms)) << "more than one event after the loss";
  const ImageEvent lost = recorder->Events().at(0);
  EXPECT_EQ(lost.id, DISPID_ORIGINAL_IMG_CALLBACK);
  EXPECT_TRUE(lost.nullBuffer);
  EXPECT_EQ(lost.width, sensor::SENSOR_ERR_DEVICE_LOST);
  EXPECT_EQ(lost.height, 0);
  EXPECT_EQ(lost.state, sensor::SENSOR_STATE_ERROR);

  ASSERT_TRUE(SensorSim(L"plug"));
  const auto press = MakePress(3);
  ASSERT_TRUE(SensorSim(L"press \"" + WritePgm(L"fp-press-3.pgm", press) + L"\""));
  ASSERT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
  EXPECT_EQ(sim::ReadStatus().openHandles, 1) << "the handle of the lost module was kept";
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);
  ASSERT_TRUE(recorder->WaitForCount(3, 10s));
  ExpectImage(recorder->Events().at(1), DISPID_ORIGINAL_IMG_CALLBACK, press);
  ExpectImage(recorder->Events().at(2), DISPID_STANDARD_IMG_CALLBACK, press);
  EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
}

TEST_F(DriverTest, AFailedReadDeliversNothing) {
  auto recorder = com::MakeObject<ImageRecorder>();
  com::AdviseConnection connection;
  const com::ComPtr<IFPSensor> sensor = OpenAdvised(recorder.get(), connection);
  ASSERT_TRUE(sim::SetFault(sim::Fault::FailRead));
  ASSERT_TRUE(sim::QueuePress(MakePress(7)));
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);
  // The module takes the press and fails to hand it over.
  ASSERT_TRUE(Eventually([] { return sim::ReadStatus().queuedPresses == 0; }, 10s));
  ASSERT_TRUE(sim::SetFault(sim::Fault::None));
  const auto press = MakePress(8);
  ASSERT_TRUE(sim::QueuePress(press));
  ASSERT_TRUE(recorder->WaitForCount(2, 10s));
  ExpectImage(recorder->Events().at(0), DISPID_ORIGINAL_IMG_CALLBACK, press);
  EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
}

TEST_F(DriverTest, OpenFailuresLeaveNoModuleOpenAndStartNoThread) {
  struct Case {
    const char* name;
    sim::Fault fault;
    const char* model;
    short expected;
  } const cases[] = {
      {"no module", sim::Fault::FailOpen, sim::kDefaultModel, -2019},
      {"record unreadable", sim::Fault::FailRecord, sim::kDefaultModel, -2022},
      {"another model", sim::Fault::None, "Hask07", -2017},
      {"exception in the library", sim::Fault::RaiseException, sim::kDefaultModel, -2019},
      {"access violation in the library", sim::Fault::AccessViolation, sim::kDefaultModel, -2019},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sim::SetFault(c.fault));
    ASSERT_TRUE(sim::SetModel(c.model));
    com::ComPtr<IFPSensor> sensor = CreateDriver();
    EXPECT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), c.expected);
    com::UniqueBstr aid;
    EXPECT_EQ(sensor->GetDeviceAID(aid.put()), S_OK);
    EXPECT_EQ(aid.view(), L"");
    EXPECT_EQ(sim::ReadStatus().openHandles, 0);
    EXPECT_EQ(DriverThreadCount(), 0);
    // Once the module is well again, the same object opens it.
    ASSERT_TRUE(sim::ResetModule());
    EXPECT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
    EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
  }
}

TEST_F(DriverTest, OneThreadAndOneModuleHandleWhateverTheOpensAndStarts) {
  com::ComPtr<IFPSensor> sensor = CreateDriver();
  EXPECT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);
  EXPECT_EQ(DriverThreadCount(), 0) << "a start before any open made a thread";

  com::UniqueBstr serial;
  EXPECT_EQ(sensor->GetDeviceSN(serial.put()), S_OK);
  EXPECT_EQ(serial.view(), L"");
  EXPECT_EQ(Call(&IFPSensor::EnumSensors, sensor.get()), 1);

  for (int open = 0; open < 2; ++open) {
    EXPECT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
    EXPECT_TRUE(Eventually([&] { return DriverThreadCount() == 1; }, 5s));
    EXPECT_EQ(sim::ReadStatus().openHandles, 1);
  }
  EXPECT_EQ(sensor->GetDeviceSN(serial.put()), S_OK);
  std::wstring expected(sim::kDefaultSerial, sim::kDefaultSerial + sim::kSerialLength);
  for (auto& c : expected) c = static_cast<wchar_t>(std::towupper(c));
  EXPECT_EQ(serial.view(), expected);
  com::UniqueBstr aid;
  EXPECT_EQ(sensor->GetDeviceAID(aid.put()), S_OK);
  EXPECT_EQ(aid.view().size(), 8u);
  EXPECT_EQ(aid.view().substr(0, 2), L"FA");

  EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
  EXPECT_EQ(DriverThreadCount(), 0);
  EXPECT_EQ(sim::ReadStatus().openHandles, 0);
}

TEST_F(DriverTest, ASecondOpenKeepsTheCaptureUnderWay) {
  auto recorder = com::MakeObject<ImageRecorder>();
  com::AdviseConnection connection;
  const com::ComPtr<IFPSensor> sensor = OpenAdvised(recorder.get(), connection);
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);
  ASSERT_TRUE(Eventually([] { return DriverThreadCount() == 1; }, 5s));

  EXPECT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
  const auto press = MakePress(9);
  ASSERT_TRUE(sim::QueuePress(press));
  ASSERT_TRUE(recorder->WaitForCount(2, 10s)) << "the second open stopped the capture";
  ExpectImage(recorder->Events().at(0), DISPID_ORIGINAL_IMG_CALLBACK, press);
  EXPECT_EQ(DriverThreadCount(), 1);
  EXPECT_EQ(sim::ReadStatus().openHandles, 1);
  EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
}

TEST_F(DriverTest, AnOpenWithoutRoomForTheCaptureThreadFailsAndKeepsNothing) {
  constexpr std::size_t kCaptureStack = plindev::kCaptureStackBytes;
  com::ComPtr<IFPSensor> sensor = CreateDriver();
  {
    const AddressSpaceSqueeze squeeze(kCaptureStack / 4);
    ASSERT_FALSE(CanStartThread(kCaptureStack)) << "the squeeze left room for a capture thread";
    EXPECT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), plindev::DRV_ERR_NO_THREAD);
    EXPECT_EQ(sim::ReadStatus().openHandles, 0);
    EXPECT_EQ(DriverThreadCount(), 0);
  }
  // With room again the same object opens and captures.
  auto recorder = com::MakeObject<ImageRecorder>();
  com::AdviseConnection connection;
  ASSERT_EQ(connection.Advise(sensor.get(), DIID__IFPSensorEvents, recorder.get()), S_OK);
  ASSERT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);
  ASSERT_TRUE(sim::QueuePress(MakePress(10)));
  EXPECT_TRUE(recorder->WaitForCount(2, 10s));
  EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
}

// What touches no module: fixed answers, and the data calls keep what the caller gave them.
TEST_F(DriverTest, AnswersThatTouchNoModule) {
  com::ComPtr<IFPSensor> sensor = CreateDriver();
  EXPECT_EQ(Call(&IFPSensor::InitSensorCOM, sensor.get()), 0);
  EXPECT_EQ(Call(&IFPSensor::ExitSensorCOM, sensor.get()), 0);
  const com::UniqueBstr value(L"value");
  EXPECT_EQ(sensor->SetDataByIndex(131001, value.get()), S_OK);
  BSTR kept = value.get();
  EXPECT_EQ(sensor->GetDataByIndex(131001, &kept), S_OK);
  EXPECT_EQ(kept, value.get());
  com::ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(sensor->QueryInterface(IID_ISupportErrorInfo, errors.put_void()), S_OK);
  IID plindevCtrl{};
  ASSERT_EQ(::IIDFromString(L"{A0714BF0-5364-4874-A32F-AE07AA5A47BC}", &plindevCtrl), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(plindevCtrl), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(__uuidof(IFPSensor)), S_FALSE);
}

// Each way an object can end, in each state it can be in; the library then has nothing left.
TEST_F(DriverTest, ReleaseInAnyStateLeavesNothingBehind) {
  enum class State { Created, Opened, Capturing, CapturingWithPresses };
  enum class End { LastRelease, ReleaseCommand, ReleaseFromHandler };
  for (const State state :
       {State::Created, State::Opened, State::Capturing, State::CapturingWithPresses}) {
    for (const End end : {End::LastRelease, End::ReleaseCommand, End::ReleaseFromHandler}) {
      if (end == End::ReleaseFromHandler && state != State::CapturingWithPresses) continue;
      SCOPED_TRACE(::testing::Message()
                   << "state " << static_cast<int>(state) << ", end " << static_cast<int>(end));
      ASSERT_TRUE(sim::ResetModule());
      com::ComPtr<IFPSensor> sensor = CreateDriver();
      auto recorder = com::MakeObject<ImageRecorder>();
      // Advised and never unadvised: the driver must let go of the sink by itself.
      ASSERT_EQ(AdviseForever(sensor.get(), recorder.get()), S_OK);
      std::atomic<IFPSensor*> handlerOwned{nullptr};
      recorder->onEvent = [&handlerOwned](const ImageEvent&) {
        if (IFPSensor* owned = handlerOwned.exchange(nullptr)) owned->Release();
      };
      if (state != State::Created) {
        ASSERT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
      }
      if (state == State::Capturing || state == State::CapturingWithPresses) {
        ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);
      }
      if (state == State::CapturingWithPresses) {
        for (int i = 0; i < 3; ++i) {
          ASSERT_TRUE(sim::QueuePress(MakePress(i)));
        }
        ASSERT_TRUE(recorder->WaitForCount(1, 10s));
      }
      switch (end) {
        case End::LastRelease:
          sensor.reset();
          break;
        case End::ReleaseCommand:
          EXPECT_EQ(sensor->SetDevParameter(2), S_OK);
          EXPECT_EQ(sensor->SetDevParameter(sensor::DEVICE_RELEASE_HANDSHAKE),
                    sensor::DEVICE_RELEASE_HANDSHAKE);
          static_cast<void>(sensor.detach());  // the driver released itself
          break;
        case End::ReleaseFromHandler:
          handlerOwned = sensor.detach();
          break;
      }
      EXPECT_TRUE(Eventually([] { return DriverCanUnloadNow() == S_OK; }, 10s));
      EXPECT_TRUE(Eventually([] { return DriverThreadCount() == 0; }, 5s));
      EXPECT_EQ(sim::ReadStatus().openHandles, 0);
      EXPECT_EQ(handlerOwned.load(), nullptr);
    }
  }
}

TEST_F(DriverTest, AdviseAndUnadviseWhileTheCaptureThreadFires) {
  com::ComPtr<IFPSensor> sensor = CreateDriver();
  auto steady = com::MakeObject<ImageRecorder>();
  com::AdviseConnection steadyConnection;
  ASSERT_EQ(steadyConnection.Advise(sensor.get(), DIID__IFPSensorEvents, steady.get()), S_OK);
  for (int i = 0; i < sim::kQueueCapacity; ++i) {
    ASSERT_TRUE(sim::QueuePress(MakePress(i)));
  }
  ASSERT_EQ(Call(&IFPSensor::OpenDevice, sensor.get()), 0);
  ASSERT_EQ(Call(&IFPSensor::StartGetImgs, sensor.get()), 0);

  // Sinks come and go on this thread while images keep arriving on the capture thread.
  struct Passing {
    com::ComPtr<ImageRecorder> sink;
    size_t eventsWhenUnadvised;
  };
  std::vector<Passing> passed;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!steady->WaitForCount(12, 0ms) && std::chrono::steady_clock::now() < deadline) {
    auto passing = com::MakeObject<ImageRecorder>();
    com::AdviseConnection connection;
    ASSERT_EQ(connection.Advise(sensor.get(), DIID__IFPSensorEvents, passing.get()), S_OK);
    std::this_thread::yield();
    ASSERT_EQ(connection.Unadvise(), S_OK);
    const size_t count = passing->Events().size();
    if (count > 0 || passed.size() < 100) passed.push_back({passing, count});
  }
  EXPECT_TRUE(steady->WaitForCount(12, 0ms));
  EXPECT_EQ(Call(&IFPSensor::CloseDevice, sensor.get()), 0);
  // At most the event under way when Unadvise ran may still have reached a sink.
  for (const Passing& p : passed) EXPECT_LE(p.sink->Events().size(), p.eventsWhenUnadvised + 1);
}

}  // namespace
}  // namespace fp::test
