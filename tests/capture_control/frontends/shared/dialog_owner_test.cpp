// The dialog owner with the real core and dialogs: what it builds for each mode and how it links
// it, and that a set replaced while its own code runs lives until that code has returned.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "capture_control/core/public_class.h"
#include "capture_control/dialogs/capture_links.h"
#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/frontends/shared/dialog_owner.h"
#include "platform/ui/call_out_scope.h"
#include "platform/win32/unique_resource.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/printgen/print_generator.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/program_folder.h"

namespace fp::frontends {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpUntil;

void Register(const wchar_t* name) {
  const std::wstring folder = fp::testing::ProgramFolder();
  win32::UniqueLibrary library(::LoadLibraryW((folder + L"\\" + name).c_str()));
  ASSERT_TRUE(library) << "cannot load the library";
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry = reinterpret_cast<Entry>(::GetProcAddress(library.get(), "DllRegisterServer"));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry(), S_OK);
}

void QueuePress(std::uint64_t seed, int index) {
  const printgen::GreyImage press = printgen::GenerateImpression(seed, index, 256, 288);
  ASSERT_TRUE(sim::QueuePress(press.pixels));
}

std::function<void()> g_onResult;
void OnResult() {
  if (g_onResult) g_onResult();
}

// A control whose page handler runs inside every status-text announcement.
class PageControl final : public dialogs::ICaptureControl {
 public:
  explicit PageControl(core::CPublicClass& core) : core_(core) {}
  dialogs::ICaptureCore* Core() const override { return &core_; }
  void FireJSOnError(const std::wstring&, int) override {}
  void FireOnStateChange(int, int) override {}
  void FireOnShowMessage(int, const std::wstring&) override {
    if (onShowMessage) onShowMessage();
  }
  void OnDeviceChange(WPARAM, LPARAM) override {}
  std::function<void()> onShowMessage;

 private:
  core::CPublicClass& core_;
};

std::function<void()> g_onTick;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_onTick) g_onTick();
}

class DialogOwnerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Register(L"ZarvoFPAPI.dll");
    Register(L"Plindev.dll");
  }
  static void TearDownTestSuite() { ::CoUninitialize(); }
  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    ASSERT_TRUE(sim::Plug());
    ASSERT_TRUE(sim::SetUsbDevicePresent(true));
    host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 480,
                             360, nullptr, nullptr, nullptr, nullptr);
    dialogs::g_pFeatureEventFunc = &OnResult;
  }
  void TearDown() override {
    g_onResult = nullptr;
    dialogs::g_pFeatureEventFunc = nullptr;
    owner.Clear();
    ::DestroyWindow(host);
  }
  DialogSettings Settings(bool popupTakesResults) const {
    DialogSettings settings;
    settings.parent = host;
    settings.resultWindow = popupTakesResults ? nullptr : host;
    settings.popupTakesResults = popupTakesResults;
    settings.childRect = RECT{0, 0, 400, 300};
    return settings;
  }

  HWND host = nullptr;
  core::CPublicClass core;
  DialogOwner owner{core};
};

TEST_F(DialogOwnerTest, EachModeGetsItsDialogLinkedToTheCore) {
  const struct {
    int mode;
    bool reg, verify, child;
  } cases[] = {{dialogs::REGISTER, true, false, true},
               {dialogs::VERIFY_POPUP, false, true, false},
               {dialogs::REGISTER_POPUP, true, false, false},
               {dialogs::VERIFY, false, true, true},
               {core::USBKEY_DEVICE, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    core.SetCtrlType(c.mode);
    const bool popupMode = c.mode == dialogs::REGISTER_POPUP || c.mode == dialogs::VERIFY_POPUP;
    owner.Build(Settings(popupMode));
    ASSERT_NE(owner.popup(), nullptr);
    EXPECT_EQ(core.PopupHost(), owner.popup());
    EXPECT_EQ(owner.popup()->parent(), host);
    // The core knows exactly the dialogs of this mode; none of the mode before.
    EXPECT_EQ(core.RegDialog(), owner.regDlg());
    EXPECT_EQ(core.VerifyDialog(), owner.verifyDlg());
    EXPECT_EQ(owner.regDlg() != nullptr, c.reg);
    EXPECT_EQ(owner.verifyDlg() != nullptr, c.verify);
    ui::Dialog* dialog = owner.regDlg() ? static_cast<ui::Dialog*>(owner.regDlg())
                                        : static_cast<ui::Dialog*>(owner.verifyDlg());
    if (dialog == nullptr) continue;
    EXPECT_EQ(dialog->HasWindow(), c.child);
    if (c.child) {
      EXPECT_EQ(::GetParent(dialog->hwnd()), host);
      EXPECT_TRUE(::IsWindowVisible(dialog->hwnd()));
    }
    if (owner.regDlg()) {
      EXPECT_EQ(owner.regDlg()->m_pCore, &core);
      EXPECT_EQ(owner.regDlg()->m_ParMsghWnd, popupMode ? nullptr : host);
      EXPECT_EQ(owner.popup()->m_pRegDlg, popupMode ? owner.regDlg() : nullptr);
    } else {
      EXPECT_EQ(owner.verifyDlg()->m_pCore, &core);
      EXPECT_EQ(owner.verifyDlg()->m_hHostWnd, popupMode ? nullptr : host);
      EXPECT_EQ(owner.verifyDlg()->m_bPopup, popupMode);
      EXPECT_EQ(owner.popup()->m_pVerifyDlg, popupMode ? owner.verifyDlg() : nullptr);
    }
    EXPECT_EQ(owner.popup()->m_bAttached, popupMode);
    EXPECT_EQ(ui::DeletionsAfterCallOuts(), 0u);
  }
}

TEST_F(DialogOwnerTest, ASetReplacedFromItsOwnHandlerLivesUntilTheHandlerReturns) {
  core.SetCtrlType(dialogs::VERIFY);
  owner.Build(Settings(false));
  ASSERT_EQ(core.InitInstance(std::string(32, '1')), 1);
  const dialogs::VerifyDlg* first = owner.verifyDlg();
  std::size_t pendingInside = 0;
  int results = 0;
  g_onResult = [&] {
    ++results;
    if (results == 1) {
      owner.Build(Settings(false));
      pendingInside = ui::DeletionsAfterCallOuts();
      core.InitInstance(std::string(32, '1'));
    }
  };
  QueuePress(51, 0);
  ASSERT_TRUE(PumpUntil([&] { return results == 1; }, 60s));
  EXPECT_EQ(pendingInside, 1u);  // the calling dialog was not freed under its handler
  EXPECT_NE(owner.verifyDlg(), first);
  EXPECT_TRUE(PumpUntil([&] { return ui::DeletionsAfterCallOuts() == 0; }, 5s));
  // The dialog made in the handler has the sensor now.
  QueuePress(51, 1);
  EXPECT_TRUE(PumpUntil([&] { return results == 2; }, 60s));
}

// A panel announces its status text to the page from its own handler; the page's handler changes
// the mode, which replaces the enrolment dialog with both its panels. They live until the
// panel's handler has returned.
TEST_F(DialogOwnerTest, APanelWhosePageHandlerReplacesItsDialogLivesUntilItsHandlerReturns) {
  const struct {
    const char* name;
    bool gather;
    UINT message;
    WPARAM wParam;
  } cases[] = {
      // the selection panel refuses a finger click: the page's parameters were not accepted
      {"refused finger", false, WM_COMMAND, MAKEWPARAM(IDC_FINGER_FIRST, BN_CLICKED)},
      {"press panel's status", true, dialogs::WM_FP_SHOW_STRING, IDS_BAD_IMAGE},
  };
  PageControl control(core);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core.SetCtrlType(dialogs::REGISTER);
    DialogSettings settings = Settings(false);
    settings.control = &control;
    owner.Build(settings);
    ASSERT_NE(owner.regDlg(), nullptr);
    dialogs::RegDlg& reg = *owner.regDlg();
    ui::Dialog& panel = c.gather ? static_cast<ui::Dialog&>(*reg.m_pGatherFinger)
                                 : static_cast<ui::Dialog&>(*reg.m_pShowFinger);
    const HWND panelWindow = panel.hwnd();
    ASSERT_NE(panelWindow, nullptr);
    int announced = 0;
    bool aliveInside = false;
    control.onShowMessage = [&] {
      if (++announced > 1) return;
      core.SetCtrlType(dialogs::VERIFY);
      owner.Build(Settings(false));
      aliveInside = ::IsWindow(panelWindow) && ui::DeletionsAfterCallOuts() == 1;
    };
    ::SendMessageW(panelWindow, c.message, c.wParam, 0);
    control.onShowMessage = nullptr;
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(aliveInside);
    // Deleted once the handler was out.
    EXPECT_FALSE(::IsWindow(panelWindow));
    EXPECT_EQ(ui::DeletionsAfterCallOuts(), 0u);
    EXPECT_NE(owner.verifyDlg(), nullptr);
  }
}

TEST_F(DialogOwnerTest, APopupReplacedWhileItRunsEndsItsLoopFirst) {
  core.SetCtrlType(dialogs::VERIFY_POPUP);
  owner.Build(Settings(true));
  std::size_t pendingInside = 0;
  g_onTick = [&] {
    if (owner.popup() != nullptr && owner.popup()->IsRunningModal() && pendingInside == 0) {
      owner.Build(Settings(true));
      pendingInside = ui::DeletionsAfterCallOuts();
    }
  };
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Tick);
  // Returns once the replaced popup has ended its loop; it is deleted after that.
  EXPECT_EQ(core.ShowPopupWindow(), "OK");
  ::KillTimer(nullptr, timer);
  g_onTick = nullptr;
  EXPECT_EQ(pendingInside, 1u);
  EXPECT_TRUE(PumpUntil([&] { return ui::DeletionsAfterCallOuts() == 0; }, 5s));
  EXPECT_FALSE(owner.popup()->IsRunningModal());
}

TEST_F(DialogOwnerTest, APopupDialogOpensTheSensorWhateverAutoOpenTheFrontEndPasses) {
  for (const int mode : {dialogs::REGISTER_POPUP, dialogs::VERIFY_POPUP}) {
    SCOPED_TRACE(mode);
    core.SetCtrlType(mode);
    DialogSettings settings = Settings(true);
    settings.autoOpen = false;
    owner.Build(settings);
    bool opened = false;
    g_onTick = [&] {
      dialogs::CPopupDlg* popup = owner.popup();
      if (popup == nullptr || !popup->IsRunningModal()) return;
      opened = owner.regDlg() != nullptr ? owner.regDlg()->m_bOpened : owner.verifyDlg()->m_bOpened;
      ::PostMessageW(popup->hwnd(), WM_COMMAND, IDCANCEL, 0);
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Tick);
    EXPECT_EQ(core.ShowPopupWindow(), "OK");
    ::KillTimer(nullptr, timer);
    g_onTick = nullptr;
    EXPECT_TRUE(opened);
  }
  // A child dialog takes the front end's setting.
  core.SetCtrlType(dialogs::VERIFY);
  DialogSettings settings = Settings(false);
  settings.autoOpen = false;
  owner.Build(settings);
  ASSERT_NE(owner.verifyDlg(), nullptr);
  EXPECT_FALSE(owner.verifyDlg()->m_bOpened);
}

}  // namespace
}  // namespace fp::frontends
