// The capture control in atl.dll's container with the real server and driver over the simulated
// module, driven through IDispatch alone as a page drives it: enrolment of queued fingers and
// verification in the child and the popup modes, and unplugging and plugging the sensor.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <windows.h>
#include <dbt.h>

#include "platform/win32/unique_resource.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/capture_control/frontends/activex/activex_fixture.h"
#include "tests/platform/ole/test_container.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace fp::activex::testing {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpUntil;
using fp::testing::QueueFinger;
using fp::testing::RegisterBuiltLibrary;
using fp::testing::SetPlugged;
using ole::testing::GetText;
using ole::testing::HostWindow;
using ole::testing::PutNumber;
using ole::testing::PutText;

constexpr auto kCaptureLimit = 60s;
constexpr DISPID kGotFeature = 1;
constexpr DISPID kGotTempImage = 2;
constexpr DISPID kShowMessage = 3;
constexpr DISPID kJsOnError = 4;
constexpr DISPID kStateChange = 5;

BOOL CALLBACK CollectDialog(HWND window, LPARAM list) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770")
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// Every dialog window under `host`: the capture dialogs and their panels.
std::vector<HWND> DialogWindows(HWND host) {
  std::vector<HWND> windows;
  ::EnumChildWindows(host, &CollectDialog, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool AllAreWindows(const std::vector<HWND>& windows) {
  for (const HWND window : windows) {
    if (!::IsWindow(window)) return false;
  }
  return true;
}

bool NoneIsAWindow(const std::vector<HWND>& windows) {
  for (const HWND window : windows) {
    if (::IsWindow(window)) return false;
  }
  return true;
}

// Closes every dialog of this thread once the time is up, so that a popup that never gets its
// result ends the test instead of hanging it.
class PopupDeadline {
 public:
  PopupDeadline() : timer_(::SetTimer(nullptr, 0, 60000, &Expire)) {}
  PopupDeadline(const PopupDeadline&) = delete;
  PopupDeadline& operator=(const PopupDeadline&) = delete;
  ~PopupDeadline() { ::KillTimer(nullptr, timer_); }

 private:
  static BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770") ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }
  static void CALLBACK Expire(HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &CancelDialog, 0);
  }
  UINT_PTR timer_;
};

// Ends the program when a call has not returned in time: a wait that never ends fails the
// test instead of hanging the run.
class HangWatch {
 public:
  explicit HangWatch(const char* call)
      : returned_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), watcher_([this, call] {
          if (::WaitForSingleObject(returned_, 60000) == WAIT_OBJECT_0) return;
          std::fprintf(stderr, "%s did not return\n", call);
          std::fflush(stderr);
          ::TerminateProcess(::GetCurrentProcess(), 3);
        }) {}
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;
  ~HangWatch() {
    ::SetEvent(returned_);
    watcher_.join();
    ::CloseHandle(returned_);
  }

 private:
  HANDLE returned_;
  std::thread watcher_;
};

// A blank press: the engine finds no feature in it and the capture goes on.
void QueueBlankPress() {
  ASSERT_TRUE(sim::QueuePress(std::vector<std::uint8_t>(sim::kImageBytes, 200)));
}

constexpr wchar_t kTakerVariable[] = L"FP_ACTIVEX_TAKER";

// Another program on the machine: a copy of this one whose own control takes the sensor as
// its verification dialog opens, once the blank presses queued for this process are used up,
// and holds it until it is let go.
class Taker {
 public:
  Taker()
      : name_(L"fp_activex_taker_" + std::to_wstring(::GetCurrentProcessId())),
        taken_(::CreateEventW(nullptr, TRUE, FALSE, (name_ + L"_taken").c_str())),
        release_(::CreateEventW(nullptr, TRUE, FALSE, (name_ + L"_release").c_str())) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(path) + L"\" --gtest_filter=ActiveXCaptureTaker.HoldsTheSensor";
    ::SetEnvironmentVariableW(kTakerVariable, name_.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    EXPECT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process_));
    ::SetEnvironmentVariableW(kTakerVariable, nullptr);
  }
  Taker(const Taker&) = delete;
  Taker& operator=(const Taker&) = delete;
  ~Taker() {
    ::SetEvent(release_);
    if (!PumpUntil([&] { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; },
                   kCaptureLimit)) {
      ::TerminateProcess(process_.hProcess, 9);
      ::WaitForSingleObject(process_.hProcess, 20000);
    }
    for (HANDLE handle : {process_.hThread, process_.hProcess, taken_, release_}) {
      ::CloseHandle(handle);
    }
  }
  bool Taken() const { return ::WaitForSingleObject(taken_, 0) == WAIT_OBJECT_0; }

 private:
  std::wstring name_;
  HANDLE taken_;
  HANDLE release_;
  PROCESS_INFORMATION process_{};
};

class ActiveXCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterBuiltLibrary(L"ZarvoFPAPI.dll");
    RegisterBuiltLibrary(L"Plindev.dll");
    RegisterBuiltLibrary(L"npVQFPAPICtrl.dll");
  }
  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    SetPlugged(true);
  }
  void TearDown() override {
    connection_.Unadvise();
    control_ = nullptr;
    container_ = nullptr;
    SetPlugged(true);
  }

  // Embeds the control, advises the recorder and sets the image source and the mode as a
  // page's script does.
  void Embed(const wchar_t* mode, short imgType = 0) {
    ASSERT_EQ(EmbedControl(host_.get(), container_, control_), S_OK);
    ASSERT_EQ(connection_.Advise(control_.get(), kEventsIid, events_.get()), S_OK);
    ASSERT_EQ(PutNumber(*control_.get(), L"ImgType", imgType), S_OK);
    ASSERT_EQ(PutText(*control_.get(), L"CtrlType", mode), S_OK);
    ASSERT_EQ(Call(*control_.get(), L"SetOperateParam", {Text(L"0000000000")}), S_OK);
    events_->events.clear();
  }

  std::wstring CallText(const wchar_t* name, std::vector<VARIANT> arguments = {}) {
    VARIANT result;
    if (FAILED(Call(*control_.get(), name, std::move(arguments), &result))) return L"<failed>";
    VARIANT text;
    ::VariantInit(&text);
    std::wstring answer = L"<none>";
    if (SUCCEEDED(::VariantChangeType(&text, &result, 0, VT_BSTR))) answer = text.bstrVal;
    ::VariantClear(&text);
    ::VariantClear(&result);
    return answer;
  }

  std::size_t Count(DISPID id) const {
    std::size_t count = 0;
    for (const auto& event : events_->events) count += event.id == id ? 1 : 0;
    return count;
  }
  std::vector<std::vector<std::wstring>> States() const {
    std::vector<std::vector<std::wstring>> states;
    for (const auto& event : events_->events) {
      if (event.id == kStateChange) states.push_back(event.arguments);
    }
    return states;
  }

  // StartGetImg as a page calls it: it must return, and no page script may run inside it.
  std::wstring StartGetImg(int timeOut) {
    const HangWatch watch("StartGetImg");
    const std::size_t before = events_->events.size();
    const std::wstring answer = CallText(L"StartGetImg", {Number(timeOut)});
    EXPECT_EQ(events_->events.size(), before) << "an event fired inside StartGetImg";
    return answer;
  }

  HWND ControlWindow() const {
    com::ComPtr<IOleWindow> window;
    HWND handle = nullptr;
    if (SUCCEEDED(control_.As(window))) window->GetWindow(&handle);
    return handle;
  }

  void RunPopup(const wchar_t* mode);
  void PullOutDuringTheWait(short imgType);
  void ExpectReplacedDialogsToOutliveTheCall(const wchar_t* mode, DISPID event,
                                             const std::function<void()>& call);

  // A result text, not a code as text.
  static bool IsResult(const std::wstring& text) { return !text.empty() && text[0] != L'-'; }

  HostWindow host_;
  com::ComPtr<IUnknown> container_;
  com::ComPtr<IDispatch> control_;
  com::ComPtr<EventRecorder> events_ = com::MakeObject<EventRecorder>();
  com::AdviseConnection connection_;
};

TEST_F(ActiveXCapture, VerifiesInTheChildModeAndRecoversFromUnplugging) {
  Embed(L"VERIFY");
  QueueFinger(11, 0, 1);
  ASSERT_TRUE(PumpUntil([&] { return Count(kGotFeature) == 1; }, kCaptureLimit));
  // The good image is announced before the feature.
  ASSERT_GE(events_->events.size(), 2u);
  EXPECT_EQ(events_->events.back().id, kGotFeature);
  EXPECT_EQ(Count(kGotTempImage), 1u);
  EXPECT_FALSE(CallText(L"GetFeature").empty());
  EXPECT_TRUE(IsResult(CallText(L"GetFingerPrintData")));

  events_->events.clear();
  SetPlugged(false);
  sim::AnnounceUsbDevice(false);
  ASSERT_TRUE(PumpUntil([&] { return !States().empty(); }, 10s));
  // Nothing can come from an unplugged sensor: the unlimited wait must not hang.
  EXPECT_EQ(CallText(L"StartGetImg", {Number(-1)}), L"-1");
  SetPlugged(true);
  sim::AnnounceUsbDevice(true);
  ASSERT_TRUE(PumpUntil([&] { return States().size() >= 3; }, kCaptureLimit));
  const std::vector<std::vector<std::wstring>> expected = {
      {L"21", L"0"}, {L"2", L"0"}, {L"3", L"0"}};
  EXPECT_EQ(States(), expected);

  // Capture works again; the blocking call returns with the feature, the event follows.
  events_->events.clear();
  QueueFinger(12, 0, 1);
  EXPECT_EQ(CallText(L"StartGetImg", {Number(-1)}), L"0");
  EXPECT_TRUE(IsResult(CallText(L"GetFingerPrintData")));
  ASSERT_TRUE(PumpUntil([&] { return Count(kGotFeature) >= 1; }, kCaptureLimit));
  // With no finger the limited wait ends empty and stops the capture.
  EXPECT_EQ(CallText(L"StartGetImg", {Number(300)}), L"-330");

  // An engine that is not built in yields no feature: the unlimited wait ends at once.
  CallText(L"SetStrategeIn", {Text(L"11")});
  QueueFinger(13, 0, 1);
  EXPECT_EQ(CallText(L"StartGetImg", {Number(-1)}), L"-330");
}

// No notice of the system comes here: the driver, started by the wait, finds the sensor gone.
void ActiveXCapture::PullOutDuringTheWait(short imgType) {
  Embed(L"VERIFY", imgType);
  EXPECT_EQ(CallText(L"StopGetImg"), L"0");
  SetPlugged(false);
  EXPECT_EQ(StartGetImg(-1), L"-330");
  // The dialog knows its sensor is gone: a new wait is refused at once.
  EXPECT_EQ(StartGetImg(-1), L"-1");
}

TEST_F(ActiveXCapture, AnUnlimitedWaitEndsWhenTheSensorIsPulledOut) { PullOutDuringTheWait(0); }

TEST_F(ActiveXCapture, AnUnlimitedWaitEndsWhenTheSensorIsPulledOutWithTheStandardImage) {
  PullOutDuringTheWait(1);
}

TEST_F(ActiveXCapture, AnUnlimitedWaitEndsWhenAnotherProgramTakesTheSensor) {
  Embed(L"VERIFY");
  EXPECT_EQ(CallText(L"StopGetImg"), L"0");
  QueueBlankPress();  // used up inside the wait, which tells the other program to take
  const Taker taker;
  EXPECT_EQ(StartGetImg(-1), L"-330");
  EXPECT_TRUE(PumpUntil([&] { return taker.Taken(); }, kCaptureLimit));
}

// The system's device notice is a sent message: it waits until StartGetImg has returned.
TEST_F(ActiveXCapture, ADeviceNoticeSentDuringTheWaitIsHandledAfterIt) {
  Embed(L"VERIFY");
  const HWND window = ControlWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CallText(L"StopGetImg"), L"0");
  QueueFinger(41, 0, 1);
  const std::vector<std::byte> notice = sim::UsbDeviceNotice();
  std::atomic<bool> answered{false};
  std::thread system([&] {
    ::PostMessageW(window, WM_NULL, 0, 0);  // a posted message too, which wakes a wait
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                          reinterpret_cast<LPARAM>(notice.data()), SMTO_NORMAL, 120000, &ignored);
    answered = true;
  });
  // Both are waiting in this thread's queue before the call; nothing here dispatches them.
  const auto given = std::chrono::steady_clock::now() + 10s;
  while (!(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) &&
         std::chrono::steady_clock::now() < given) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(StartGetImg(-1), L"0");
  EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, kCaptureLimit));
  system.join();
  ASSERT_FALSE(States().empty());
  EXPECT_EQ(States().front(), (std::vector<std::wstring>{L"2", L"0"}));
}

// A windowless script object counts as a control: every arrival reopens, and the removal
// counters must not leave the dialog thinking its sensor is gone.
TEST_F(ActiveXCapture, TwoControlsCaptureAgainAfterThePlugCycle) {
  Embed(L"VERIFY");
  const com::ComPtr<IUnknown> scriptObject = CreateFromServer(kControlClsid);
  ASSERT_TRUE(scriptObject);
  SetPlugged(false);
  sim::AnnounceUsbDevice(false);
  ASSERT_TRUE(PumpUntil([&] { return !States().empty(); }, 10s));
  SetPlugged(true);
  sim::AnnounceUsbDevice(true);
  ASSERT_TRUE(PumpUntil(
      [&] {
        const auto states = States();
        return !states.empty() && states.back() == std::vector<std::wstring>{L"3", L"0"};
      },
      kCaptureLimit));
  EXPECT_EQ(CallText(L"StopGetImg"), L"0");
  QueueFinger(42, 0, 1);
  EXPECT_EQ(StartGetImg(-1), L"0");
  EXPECT_TRUE(IsResult(CallText(L"GetFingerPrintData")));
}

TEST_F(ActiveXCapture, EnrolsQueuedFingersInTheChildModeWithOneEventAtTheEnd) {
  Embed(L"REGISTER");
  QueueFinger(21, 0, 3);
  QueueFinger(22, 0, 3);
  EXPECT_EQ(CallText(L"SelectFingerToReg", {Text(L"R1;L1")}), L"0");
  ASSERT_TRUE(PumpUntil([&] { return Count(kGotFeature) == 1; }, kCaptureLimit * 2));
  EXPECT_EQ(events_->events.back().id, kGotFeature);
  std::vector<std::wstring> chosen;
  for (const auto& state : States()) {
    if (state.size() == 2 && state[0] == L"100") chosen.push_back(state[1]);
  }
  EXPECT_EQ(chosen, (std::vector<std::wstring>{L"1", L"6"}));
  EXPECT_TRUE(IsResult(CallText(L"GetFingerPrintData")));
}

// A call into a dialog announces `event` to the page, whose handler changes the mode: the dialogs
// whose code runs are replaced under it. They live until that call is out, and go then.
void ActiveXCapture::ExpectReplacedDialogsToOutliveTheCall(const wchar_t* mode, DISPID event,
                                                           const std::function<void()>& call) {
  Embed(mode);
  ASSERT_EQ(PutText(*control_.get(), L"OnShowError", L"0"), S_OK);
  const std::vector<HWND> before = DialogWindows(host_.get());
  ASSERT_FALSE(before.empty());
  bool acted = false;
  bool aliveInside = false;
  events_->onEvent = [&](const EventRecorder::Event& fired) {
    if (fired.id != event || acted) return;
    acted = true;
    PutText(*control_.get(), L"CtrlType",
            mode == std::wstring(L"VERIFY") ? L"REGISTER" : L"VERIFY");
    aliveInside = AllAreWindows(before);
  };
  call();
  events_->onEvent = nullptr;
  EXPECT_TRUE(acted);
  EXPECT_TRUE(aliveInside);
  EXPECT_TRUE(NoneIsAWindow(before));
}

TEST_F(ActiveXCapture, PanelsReplacedFromTheirSetMessage2AnnouncementLiveUntilItIsOut) {
  ExpectReplacedDialogsToOutliveTheCall(
      L"REGISTER", kShowMessage, [&] { CallText(L"SetMessage2", {Text(L"from the page")}); });
}

TEST_F(ActiveXCapture, ADialogReplacedFromTheErrorOfItsOpenLivesUntilOpenIsOut) {
  ExpectReplacedDialogsToOutliveTheCall(L"VERIFY", kJsOnError, [&] {
    SetPlugged(false);
    CallText(L"Open", {Number(1)});
  });
}

TEST_F(ActiveXCapture, ADialogReplacedFromTheErrorOfItsReopenOnArrivalLivesUntilTheReopenIsOut) {
  ExpectReplacedDialogsToOutliveTheCall(L"VERIFY", kJsOnError, [&] {
    SetPlugged(false);
    sim::AnnounceUsbDevice(false);
    PumpUntil([&] { return !States().empty(); }, 10s);
    sim::AnnounceUsbDevice(true);
  });
}

// Queues the presses, shows the popup from script and waits for it to end with the result.
void ActiveXCapture::RunPopup(const wchar_t* mode) {
  Embed(mode);
  // The popup's dialog has no window yet: Open refuses quietly.
  EXPECT_EQ(CallText(L"Open", {Number(1)}), L"-1");
  EXPECT_TRUE(States().empty());
  if (mode == std::wstring(L"REGISTER_POPUP")) {
    QueueFinger(31, 0, 3);
    EXPECT_EQ(CallText(L"SelectFingerToReg", {Text(L"R2")}), L"0");
  } else {
    QueueFinger(32, 0, 1);
  }
  {
    const PopupDeadline deadline;
    EXPECT_EQ(CallText(L"ShowPopupWindow"), L"OK");
  }
  EXPECT_EQ(Count(kGotFeature), 1u);
  EXPECT_TRUE(IsResult(CallText(L"GetFingerPrintData")));
}

TEST_F(ActiveXCapture, TheVerificationPopupEndsWithTheFeature) { RunPopup(L"VERIFY_POPUP"); }

TEST_F(ActiveXCapture, TheEnrolmentPopupEndsWithTheQueuedFinger) { RunPopup(L"REGISTER_POPUP"); }

// Runs only as the copy that a Taker starts.
TEST(ActiveXCaptureTaker, HoldsTheSensor) {
  wchar_t name[64] = {};
  if (!::GetEnvironmentVariableW(kTakerVariable, name, 64)) GTEST_SKIP() << "run as a copy only";
  const win32::UniqueHandle taken(
      ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (std::wstring(name) + L"_taken").c_str()));
  const win32::UniqueHandle release(
      ::OpenEventW(SYNCHRONIZE, FALSE, (std::wstring(name) + L"_release").c_str()));
  ASSERT_TRUE(taken && release);
  ASSERT_TRUE(PumpUntil([] { return sim::ReadStatus().queuedPresses == 0; }, kCaptureLimit));
  HostWindow host;
  com::ComPtr<IUnknown> container;
  com::ComPtr<IDispatch> control;
  ASSERT_EQ(EmbedControl(host.get(), container, control), S_OK);
  ASSERT_EQ(PutText(*control.get(), L"CtrlType", L"VERIFY"), S_OK);  // opens, taking the sensor
  ::SetEvent(taken.get());
  PumpUntil([&] { return ::WaitForSingleObject(release.get(), 0) == WAIT_OBJECT_0; },
            kCaptureLimit * 2);
}

// The documented retry: a handler of GotFeatureEvent shows the popup again, which comes up and
// ends with the next feature.
TEST_F(ActiveXCapture, AResultHandlerShowsThePopupAgain) {
  Embed(L"VERIFY_POPUP");
  QueueFinger(33, 0, 2);
  bool retried = false;
  std::wstring again;
  events_->onEvent = [&](const EventRecorder::Event& event) {
    if (event.id != kGotFeature || std::exchange(retried, true)) return;
    again = CallText(L"ShowPopupWindow");
  };
  {
    const PopupDeadline deadline;
    EXPECT_EQ(CallText(L"ShowPopupWindow"), L"OK");
  }
  events_->onEvent = nullptr;
  EXPECT_EQ(again, L"OK");
  EXPECT_EQ(Count(kGotFeature), 2u);
  EXPECT_TRUE(IsResult(CallText(L"GetFingerPrintData")));
}

}  // namespace
}  // namespace fp::activex::testing
