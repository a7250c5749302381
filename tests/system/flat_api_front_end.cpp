// The flat C API as a native host uses it: npVQFPAPICtrl.dll loaded by name, every function
// found by GetProcAddress, both calling conventions, results heard through the callback.
#include <windows.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "capture_control/frontends/c_api/fpcapture.h"
#include "tests/system/front_end.h"
#include "tests/system/window_actions.h"

namespace fp::shake {
namespace {

class FlatApiFrontEnd;

int g_callbacks = 0;
FlatApiFrontEnd* g_listening = nullptr;  // the front end whose page hears the callback
void OnResult();

// The host's window, a plain top-level one; a result message is only counted.
class HostWindow {
 public:
  HostWindow() {
    static const ATOM windowClass = [] {
      WNDCLASSW description{};
      description.lpfnWndProc = &::DefWindowProcW;
      description.hInstance = ::GetModuleHandleW(nullptr);
      description.lpszClassName = L"ShakeFlatApiHost";
      return ::RegisterClassW(&description);
    }();
    window_ =
        ::CreateWindowExW(0, MAKEINTATOM(windowClass), L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                          0, 520, 420, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow() { ::DestroyWindow(window_); }
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// One function of the library in both conventions.
template <typename R, typename... A>
struct Twins {
  R(__cdecl* plain)(A...) = nullptr;
  R(__stdcall* standard)(A...) = nullptr;
  R operator()(bool useStandard, A... arguments) const {
    return useStandard ? standard(arguments...) : plain(arguments...);
  }
};

template <typename R, typename... A>
void Bind(HMODULE library, const char* name, Twins<R, A...>& twins) {
  twins.plain =
      reinterpret_cast<R(__cdecl*)(A...)>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
  twins.standard = reinterpret_cast<R(__stdcall*)(A...)>(
      reinterpret_cast<void*>(::GetProcAddress(library, (std::string(name) + "Ex").c_str())));
}

struct FlatApi {
  Twins<HWND, HWND> setWindowHwnd;
  Twins<int, int> setCtrlType;
  Twins<short, const char*> setAgentInfo;
  Twins<short, const char*> selectFingerToReg;
  Twins<int> showPopupWindow;
  Twins<FEATURE_EVENT_FUNC, FEATURE_EVENT_FUNC> setFeatureEventFunc;
  std::array<Twins<int>, 3> length;
  std::array<Twins<int, char*, int>, 3> data;

  bool Bound() const {
    bool all = setWindowHwnd.plain && setCtrlType.plain && setAgentInfo.plain &&
               selectFingerToReg.plain && showPopupWindow.plain && setFeatureEventFunc.plain &&
               setWindowHwnd.standard && setCtrlType.standard && setAgentInfo.standard &&
               selectFingerToReg.standard && showPopupWindow.standard &&
               setFeatureEventFunc.standard;
    for (int i = 0; i < 3; ++i) {
      all = all && length[i].plain && length[i].standard && data[i].plain && data[i].standard;
    }
    return all;
  }
};

// The exports as CallHostile picks them.
constexpr const char* kExports[] = {"SetWindowHwnd",     "SetCtrlType",     "SetAgentInfo",
                                    "SelectFingerToReg", "ShowPopupWindow", "SetFeatureEventFunc",
                                    "a length function", "a data function"};

const std::string kAgent = HexOf("UsrNam: tester\r\nPktVer: 4.7\r\n");

class FlatApiFrontEnd final : public FrontEnd {
 public:
  FlatApiFrontEnd() : library_(::LoadLibraryW(L"npVQFPAPICtrl.dll")) {
    if (!library_) return;
    Bind(library_, "SetWindowHwnd", api_.setWindowHwnd);
    Bind(library_, "SetCtrlType", api_.setCtrlType);
    Bind(library_, "SetAgentInfo", api_.setAgentInfo);
    Bind(library_, "SelectFingerToReg", api_.selectFingerToReg);
    Bind(library_, "ShowPopupWindow", api_.showPopupWindow);
    Bind(library_, "SetFeatureEventFunc", api_.setFeatureEventFunc);
    const char* lengths[] = {"GetFingerPrintDataLength", "GetVerDatalen", "GetIdeDatalen"};
    const char* texts[] = {"GetFingerPrintData", "GetVerData", "GetIdeData"};
    for (int i = 0; i < 3; ++i) {
      Bind(library_, lengths[i], api_.length[i]);
      Bind(library_, texts[i], api_.data[i]);
    }
  }
  FlatApiFrontEnd(const FlatApiFrontEnd&) = delete;
  FlatApiFrontEnd& operator=(const FlatApiFrontEnd&) = delete;
  // The library stays loaded while its dialogs live: only the reference goes.
  ~FlatApiFrontEnd() override {
    if (g_listening == this) g_listening = nullptr;
    ::FreeLibrary(library_);
  }

  const char* name() const override { return "flat api"; }

  bool Create(Mode mode) override {
    if (!library_ || !api_.Bound()) return false;
    host_.emplace();
    mode_ = mode;
    g_listening = this;
    api_.setWindowHwnd(true, host_->get());
    api_.setFeatureEventFunc(false, &OnResult);
    first_ = g_callbacks;
    return Build(mode);
  }

  bool Created() const override { return host_.has_value(); }
  Mode mode() const override { return mode_; }

  // Setting up the dialog opened the sensor.
  bool Open() override { return true; }

  bool SelectFinger(int finger) override {
    return api_.selectFingerToReg(true, kFingerNames[finger]) == 0;
  }

  int Announcements() const override { return g_callbacks - first_; }

  std::string Fetch() override {
    const int length = api_.length[0](true);
    if (length <= 0) return {};
    std::string text(std::size_t(length) + 1, '\0');
    if (api_.data[0](false, text.data(), length + 1) != 0) return {};
    text.resize(std::strlen(text.c_str()));
    return text;
  }

  int FingerOf(const std::string& result) const override { return FingerOfPackage(result); }

  void Cancel() override {
    if (!host_) return;
    if (mode_ == Mode::Enrol) {
      PressReturnButton(host_->get());
    } else {
      Build(mode_);  // the host starts over
    }
  }

  bool ChangeMode(Mode mode) override {
    mode_ = mode;
    return Build(mode);
  }

  // A dialog that holds no sensor: the popup verification, not shown.
  void Close() override {
    api_.setCtrlType(true, FPCAPTURE_VERIFY_POPUP);
    api_.setAgentInfo(false, kAgent.c_str());
  }

  void Destroy() override {
    if (!host_) return;
    Close();
    api_.setWindowHwnd(false, nullptr);
    host_.reset();
  }

  std::string CallHostile(Random& random, const std::string& exportFolder,
                          const std::function<void(const std::string&)>& calling) override {
    const bool standard = random.OneIn(2);
    const int pick = random.Between(0, 8);
    calling(kExports[std::min(pick, 7)]);
    switch (pick) {
      case 0: {
        HWND windows[] = {nullptr, host_->get(), ::GetDesktopWindow(),
                          reinterpret_cast<HWND>(0x1234), gone_};
        api_.setWindowHwnd(standard, windows[random.Between(0, 4)]);
        return "SetWindowHwnd";
      }
      case 1:
        return "SetCtrlType " +
               std::to_string(api_.setCtrlType(standard, int(MakeHostileValue(random).integer)));
      case 2: {
        const std::string agent = MakeHostileAgentInfo(random, exportFolder);
        return "SetAgentInfo " + std::to_string(api_.setAgentInfo(
                                     standard, random.OneIn(6) ? nullptr : agent.c_str()));
      }
      case 3: {
        const std::string codes = MakeHostileText(random);
        return "SelectFingerToReg " + std::to_string(api_.selectFingerToReg(
                                          standard, random.OneIn(6) ? nullptr : codes.c_str()));
      }
      case 4:
        return "ShowPopupWindow " + std::to_string(api_.showPopupWindow(standard));
      case 5:
        api_.setFeatureEventFunc(standard, random.OneIn(3) ? nullptr : &OnResult);
        return "SetFeatureEventFunc";
      case 6:
        return "length " + std::to_string(api_.length[random.Between(0, 2)](standard));
      default: {
        // A buffer of the size it is said to have, or none at all.
        const int size = random.OneIn(3) ? random.Between(-5, 3) : random.Between(0, 70000);
        std::vector<char> buffer(std::size_t(std::max(size, 0)));
        char* at = random.OneIn(5) || buffer.empty() ? nullptr : buffer.data();
        return "data " + std::to_string(api_.data[random.Between(0, 2)](standard, at, size));
      }
    }
  }

  // The host's own calls from inside the callback; the library has no Open, Close or
  // StartGetImg: a set-up opens the sensor, and the host's Close sets up a dialog without one.
  std::string Act(PageAction action, Random& random, const std::string& exportFolder) override {
    switch (action) {
      case PageAction::Destroy:
        Destroy();
        return "closed the host window";
      case PageAction::ChangeMode: {
        // The four modes, and values the library takes for the verification popup.
        constexpr struct {
          int type;
          Mode mode;
        } kTypes[] = {{FPCAPTURE_REGISTER_POPUP, Mode::Enrol},
                      {FPCAPTURE_VERIFY_POPUP, Mode::Verify},
                      {FPCAPTURE_REGISTER, Mode::Enrol},
                      {FPCAPTURE_VERIFY, Mode::Verify},
                      {4, Mode::Verify},
                      {-7, Mode::Verify}};
        const auto& type = kTypes[random.Between(0, int(std::size(kTypes)) - 1)];
        mode_ = type.mode;
        api_.setCtrlType(random.OneIn(2), type.type);
        return "SetCtrlType " + std::to_string(type.type) + ", SetAgentInfo " +
               std::to_string(api_.setAgentInfo(random.OneIn(2), kAgent.c_str()));
      }
      case PageAction::ShowPopupWindow:
        return "ShowPopupWindow " + std::to_string(api_.showPopupWindow(random.OneIn(2)));
      case PageAction::Open:
        return "SetAgentInfo " + std::to_string(api_.setAgentInfo(random.OneIn(2), kAgent.c_str()));
      case PageAction::Close:
        Close();
        mode_ = Mode::Verify;
        return "SetCtrlType for the verification popup, SetAgentInfo";
      case PageAction::StartGetImg:
        return "not offered";
      case PageAction::SetAgentInfo: {
        const std::string agent = MakeHostileAgentInfo(random, exportFolder);
        return "SetAgentInfo " + std::to_string(api_.setAgentInfo(random.OneIn(2), agent.c_str()));
      }
      case PageAction::Nothing:
        break;
    }
    return "nothing";
  }

  void HearResult() { Hear("the result callback"); }

 private:
  bool Build(Mode mode) {
    api_.setCtrlType(false, mode == Mode::Enrol ? FPCAPTURE_REGISTER : FPCAPTURE_VERIFY);
    return api_.setAgentInfo(true, kAgent.c_str()) == 0;
  }

  HMODULE library_;
  FlatApi api_;
  std::optional<HostWindow> host_;
  // A window that no longer exists, as a careless host might still pass.
  HWND gone_ = [] {
    const HWND window =
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(window);
    return window;
  }();
  int first_ = 0;
  Mode mode_ = Mode::Verify;
};

void OnResult() {
  ++g_callbacks;
  if (g_listening) g_listening->HearResult();
}

}  // namespace

std::unique_ptr<FrontEnd> MakeFlatApiFrontEnd() { return std::make_unique<FlatApiFrontEnd>(); }

}  // namespace fp::shake
