// The flat C API as a native host sees it: npVQFPAPICtrl.dll loaded by name, every function
// reached through GetProcAddress in both calling conventions, the real dialogs over the
// registered server and the simulated module, results fetched from the callback and from the
// host window's message.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "capture_control/frontends/c_api/fpcapture.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/simulated_capture.h"

namespace {

using namespace std::chrono_literals;
using fp::testing::PumpUntil;
using fp::testing::QueueFinger;
using fp::testing::RegisterBuiltLibrary;

constexpr auto kCaptureLimit = 60s;
constexpr int kNoResult = -501;
constexpr int kLongestFailure = 10;

enum Result { kOrdinary, kVerification, kIdentification };

// The 24 functions, as one calling convention reaches them.
struct FlatApi {
  std::function<HWND(HWND)> setWindowHwnd;
  std::function<int(int)> setCtrlType;
  std::function<short(const char*)> setAgentInfo;
  std::function<short(const char*)> selectFingerToReg;
  std::function<int()> showPopupWindow;
  std::function<FEATURE_EVENT_FUNC(FEATURE_EVENT_FUNC)> setFeatureEventFunc;
  std::array<std::function<int()>, 3> length;
  std::array<std::function<int(char*, int)>, 3> data;
};

template <typename Function>
Function Resolve(HMODULE library, const std::string& name) {
  const FARPROC entry = ::GetProcAddress(library, name.c_str());
  EXPECT_NE(entry, nullptr) << name << " is not exported under that name";
  return reinterpret_cast<Function>(reinterpret_cast<void*>(entry));
}

template <typename R, typename... A>
using Cdecl = R(__cdecl*)(A...);
template <typename R, typename... A>
using Stdcall = R(__stdcall*)(A...);

template <template <typename, typename...> class Pointer>
FlatApi Bind(HMODULE library, const std::string& suffix) {
  FlatApi api;
  api.setWindowHwnd = Resolve<Pointer<HWND, HWND>>(library, "SetWindowHwnd" + suffix);
  api.setCtrlType = Resolve<Pointer<int, int>>(library, "SetCtrlType" + suffix);
  api.setAgentInfo = Resolve<Pointer<short, const char*>>(library, "SetAgentInfo" + suffix);
  api.selectFingerToReg =
      Resolve<Pointer<short, const char*>>(library, "SelectFingerToReg" + suffix);
  api.showPopupWindow = Resolve<Pointer<int>>(library, "ShowPopupWindow" + suffix);
  api.setFeatureEventFunc = Resolve<Pointer<FEATURE_EVENT_FUNC, FEATURE_EVENT_FUNC>>(
      library, "SetFeatureEventFunc" + suffix);
  const char* lengths[] = {"GetFingerPrintDataLength", "GetVerDatalen", "GetIdeDatalen"};
  const char* texts[] = {"GetFingerPrintData", "GetVerData", "GetIdeData"};
  for (int i = 0; i < 3; ++i) {
    api.length[i] = Resolve<Pointer<int>>(library, lengths[i] + suffix);
    api.data[i] = Resolve<Pointer<int, char*, int>>(library, texts[i] + suffix);
  }
  return api;
}

std::string AgentInfo(const std::string& text) {
  std::string hex;
  char pair[3];
  for (const unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02X", c);
    hex += pair;
  }
  return hex;
}

const std::string kAgent = AgentInfo("UsrNam: tester\r\nPktVer: 4.7\r\n");

// The host's window: runs `onResult` when a result message arrives.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HostWindow::Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FlatApiTestHost";
    ::RegisterClassW(&windowClass);
    window_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"host", WS_OVERLAPPEDWINDOW, 0, 0,
                                480, 360, nullptr, nullptr, windowClass.hInstance, this);
    ::ShowWindow(window_, SW_SHOW);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow() { ::DestroyWindow(window_); }
  HWND hwnd() const noexcept { return window_; }

  std::function<void(UINT)> onResult;
  int messages = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr &&
        (message == FPCAPTURE_WM_GOT_TEMPLATE || message == FPCAPTURE_WM_GOT_FEATURE)) {
      ++self->messages;
      if (self->onResult) self->onResult(message);
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  HWND window_ = nullptr;
};

// What the callback does; the callback itself has no arguments.
std::function<void()> g_onCallback;
int g_callbacks = 0;
void OnCallback() {
  ++g_callbacks;
  if (g_onCallback) g_onCallback();
}

BOOL CALLBACK FindPopup(HWND window, LPARAM out) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}

// The popup of this thread that is up now, or null.
HWND VisiblePopup() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindPopup, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Runs `action` on this thread's message loop every 20 ms while a modal loop turns; the thread
// timer of one call.
class Ticker {
 public:
  explicit Ticker(std::function<void()> action) {
    action_ = std::move(action);
    timer_ = ::SetTimer(nullptr, 0, 20, &Ticker::Tick);
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;
  ~Ticker() {
    ::KillTimer(nullptr, timer_);
    action_ = nullptr;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (action_) action_();
  }
  static inline std::function<void()> action_;
  UINT_PTR timer_ = 0;
};

class FlatApiTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RegisterBuiltLibrary(L"ZarvoFPAPI.dll");
    RegisterBuiltLibrary(L"Plindev.dll");
    library_ = ::LoadLibraryW(L"npVQFPAPICtrl.dll");
    ASSERT_NE(library_, nullptr);
  }
  static void TearDownTestSuite() {
    ::FreeLibrary(library_);
    ::CoUninitialize();
  }
  void SetUp() override {
    ASSERT_TRUE(fp::sim::ResetModule());
    ASSERT_TRUE(fp::sim::Plug());
    ASSERT_TRUE(fp::sim::SetUsbDevicePresent(true));
    api = GetParam() ? Bind<Stdcall>(library_, "Ex") : Bind<Cdecl>(library_, "");
    g_onCallback = nullptr;
    host.onResult = nullptr;
    EXPECT_EQ(api.setWindowHwnd(host.hwnd()), host.hwnd());
    EXPECT_EQ(api.setFeatureEventFunc(&OnCallback), &OnCallback);
    // A null callback keeps the one set before.
    EXPECT_EQ(api.setFeatureEventFunc(nullptr), nullptr);
  }
  void TearDown() override {
    g_onCallback = nullptr;
    host.onResult = nullptr;
    // Leaves a dialog that holds no sensor, so the next test starts from a closed module.
    api.setCtrlType(FPCAPTURE_VERIFY_POPUP);
    api.setAgentInfo(kAgent.c_str());
  }

  // Length, then data into a buffer one byte longer; the text, or empty on any failure.
  std::string Fetch(Result kind) {
    const int length = api.length[kind]();
    if (length <= kLongestFailure) return {};
    std::string text(std::size_t(length) + 1, '\x7f');
    if (api.data[kind](text.data(), length + 1) != 0) return {};
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  bool WaitForResult(int callbacksBefore, int messagesBefore) {
    return PumpUntil(
        [&] { return g_callbacks > callbacksBefore && host.messages > messagesBefore; },
        kCaptureLimit);
  }
  // A verification in the child mode; the fetched text, read when the host window is told.
  std::string VerifyInWindow(std::uint64_t seed, int impression, Result kind) {
    EXPECT_EQ(api.setCtrlType(FPCAPTURE_VERIFY), 0);
    EXPECT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
    std::string fetched;
    host.onResult = [&](UINT message) {
      EXPECT_EQ(message, UINT(FPCAPTURE_WM_GOT_FEATURE));
      fetched = Fetch(kind);
    };
    const int callbacks = g_callbacks, messages = host.messages;
    QueueFinger(seed, impression, 1);
    EXPECT_TRUE(WaitForResult(callbacks, messages)) << "no feature";
    host.onResult = nullptr;
    return fetched;
  }

  static inline HMODULE library_ = nullptr;
  FlatApi api;
  HostWindow host;
};

// The client package of one finger ends with its data: ";R1;0;LENGTH;HEX;".
std::string FingerData(const std::string& package) {
  if (package.size() < 2 || package.back() != ';') return {};
  const std::size_t start = package.rfind(';', package.size() - 2);
  return start == std::string::npos ? std::string()
                                    : package.substr(start + 1, package.size() - start - 2);
}

TEST_P(FlatApiTest, AllFourModesDeliverTheirResults) {
  // Enrolment inside the host window: read when the window is told.
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_REGISTER), 0);
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  std::string enrolled;
  host.onResult = [&](UINT message) {
    EXPECT_EQ(message, UINT(FPCAPTURE_WM_GOT_TEMPLATE));
    enrolled = Fetch(kOrdinary);
  };
  int callbacks = g_callbacks, messages = host.messages;
  ASSERT_EQ(api.selectFingerToReg("R2"), 0);
  QueueFinger(41, 0, 3);
  ASSERT_TRUE(WaitForResult(callbacks, messages)) << "no template";
  EXPECT_NE(enrolled.find(";REG;R2;"), std::string::npos) << enrolled;
  EXPECT_FALSE(FingerData(enrolled).empty());

  // Verification inside the host window.
  const std::string verified = VerifyInWindow(41, 3, kVerification);
  EXPECT_NE(verified.find(";VER;R1;"), std::string::npos) << verified;

  // Enrolment in the popup, read in the callback; the popup is closed with its OK button.
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_REGISTER_POPUP), 0);
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  std::string popupEnrolled;
  g_onCallback = [&] { popupEnrolled = Fetch(kOrdinary); };
  ASSERT_EQ(api.selectFingerToReg("L1"), 0);
  QueueFinger(42, 0, 3);
  callbacks = g_callbacks;
  {
    Ticker closer([&] {
      if (g_callbacks > callbacks)
        if (const HWND popup = VisiblePopup()) ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(api.showPopupWindow(), 0);
  }
  EXPECT_NE(popupEnrolled.find(";REG;L1;"), std::string::npos) << popupEnrolled;

  // Verification in the popup, which closes itself on the feature; read in the callback.
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_VERIFY_POPUP), 0);
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  std::string popupVerified;
  g_onCallback = [&] { popupVerified = Fetch(kIdentification); };
  QueueFinger(42, 3, 1);
  callbacks = g_callbacks;
  EXPECT_EQ(api.showPopupWindow(), 0);
  EXPECT_GT(g_callbacks, callbacks);
  EXPECT_NE(popupVerified.find(";IDE;R1;"), std::string::npos) << popupVerified;
}

TEST_P(FlatApiTest, MeasuringNeverUsesACaptureUp) {
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_VERIFY), 0);
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  // Nothing captured yet: no length, and a zero-filled buffer.
  std::string buffer(64, 'x');
  EXPECT_EQ(api.length[kVerification](), 0);
  EXPECT_EQ(api.data[kVerification](buffer.data(), int(buffer.size())), kNoResult);
  EXPECT_EQ(buffer, std::string(64, '\0'));

  const int callbacks = g_callbacks, messages = host.messages;
  QueueFinger(43, 0, 1);
  ASSERT_TRUE(WaitForResult(callbacks, messages));
  const int length = api.length[kVerification]();
  ASSERT_GT(length, kLongestFailure);
  EXPECT_EQ(api.length[kVerification](), length);
  // Exactly the length is one byte short of the terminating zero.
  std::string text(std::size_t(length) + 1, 'x');
  EXPECT_EQ(api.data[kVerification](text.data(), length), kNoResult);
  EXPECT_EQ(text.substr(0, std::size_t(length)), std::string(std::size_t(length), '\0'));
  EXPECT_EQ(api.data[kVerification](text.data(), length + 1), 0);
  EXPECT_EQ(std::strlen(text.c_str()), std::size_t(length));
  // Copied once, the capture is used up.
  EXPECT_EQ(api.data[kVerification](text.data(), length + 1), kNoResult);
  EXPECT_EQ(api.length[kOrdinary](), 0);

  // The identification length counts the terminating zero.
  const int callbacks2 = g_callbacks, messages2 = host.messages;
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  QueueFinger(43, 1, 1);
  ASSERT_TRUE(WaitForResult(callbacks2, messages2));
  const int withZero = api.length[kIdentification]();
  ASSERT_GT(withZero, kLongestFailure);
  std::string ide(std::size_t(withZero), 'x');
  EXPECT_EQ(api.data[kIdentification](ide.data(), withZero), 0);
  EXPECT_EQ(std::strlen(ide.c_str()), std::size_t(withZero - 1));
}

TEST_P(FlatApiTest, SetAgentInfoFromTheCallbackReplacesTheCallingDialog) {
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_VERIFY), 0);
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  std::string first;
  g_onCallback = [&] {
    g_onCallback = nullptr;
    first = Fetch(kVerification);
    EXPECT_EQ(api.setAgentInfo(kAgent.c_str()), 0);  // deletes the caller, once it has returned
  };
  int callbacks = g_callbacks, messages = host.messages;
  QueueFinger(44, 0, 1);
  ASSERT_TRUE(WaitForResult(callbacks, messages));
  EXPECT_FALSE(first.empty());
  // The dialog made in the callback captures the next press.
  callbacks = g_callbacks;
  messages = host.messages;
  QueueFinger(44, 1, 1);
  ASSERT_TRUE(WaitForResult(callbacks, messages));
  EXPECT_FALSE(Fetch(kVerification).empty());
}

TEST_P(FlatApiTest, AChangeOfModeTakesEffectAtTheNextSetUp) {
  // Which values choose an enrolment mode: the others verify, and refuse finger selection.
  const struct {
    int type;
    short selection;
  } cases[] = {{0, 0}, {2, 0}, {1, -1}, {3, -1}, {4, -1}, {-7, -1}};
  for (const auto& c : cases) {
    ASSERT_EQ(api.setCtrlType(c.type), 0);
    ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
    EXPECT_EQ(api.selectFingerToReg("R1"), c.selection) << "type " << c.type;
  }
  // From enrolment to verification and back, each dialog captures.
  EXPECT_FALSE(VerifyInWindow(45, 0, kOrdinary).empty());
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_REGISTER), 0);
  EXPECT_EQ(api.length[kOrdinary](), 0);  // the verification dialog is no longer the core's
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  EXPECT_EQ(api.showPopupWindow(), 0);  // no popup in a child mode
  const int callbacks = g_callbacks, messages = host.messages;
  ASSERT_EQ(api.selectFingerToReg("L2"), 0);
  QueueFinger(46, 0, 3);
  ASSERT_TRUE(WaitForResult(callbacks, messages));
  EXPECT_NE(Fetch(kOrdinary).find(";REG;L2;"), std::string::npos);
}

TEST_P(FlatApiTest, ThePopupNeedsNoHostWindow) {
  api.setWindowHwnd(nullptr);
  ASSERT_EQ(api.setCtrlType(-7), 0);  // any other value verifies in the popup
  ASSERT_EQ(api.setAgentInfo(kAgent.c_str()), 0);
  std::string verified;
  g_onCallback = [&] { verified = Fetch(kOrdinary); };
  QueueFinger(47, 0, 1);
  const int callbacks = g_callbacks;
  EXPECT_EQ(api.showPopupWindow(), 0);
  EXPECT_GT(g_callbacks, callbacks);
  EXPECT_NE(verified.find(";VER;R1;"), std::string::npos) << verified;
}

TEST_P(FlatApiTest, NullTextsAndBuffersAreRefusedSafely) {
  ASSERT_EQ(api.setCtrlType(FPCAPTURE_REGISTER), 0);
  EXPECT_EQ(api.setAgentInfo(nullptr), api.setAgentInfo(""));
  EXPECT_EQ(api.selectFingerToReg(nullptr), 0);
  char buffer[8] = {};
  for (int kind = kOrdinary; kind <= kIdentification; ++kind) {
    EXPECT_EQ(api.data[kind](nullptr, 100), kNoResult);
    EXPECT_EQ(api.data[kind](buffer, 0), kNoResult);
    EXPECT_EQ(api.data[kind](buffer, -5), kNoResult);
  }
}

INSTANTIATE_TEST_SUITE_P(BothConventions, FlatApiTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& convention) {
                           return convention.param ? "stdcall" : "cdecl";
                         });

}  // namespace
