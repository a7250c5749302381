#include "capture_control/frontends/npapi/plugin_instance.h"

#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/frontends/npapi/script_objects.h"
#include "platform/npapi/dom_event.h"
#include "platform/ui/call_out_scope.h"
#include "platform/ui/gdi_owners.h"

namespace fp::npapi_plugin {

using namespace fp::npapi;

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr COLORREF kFrameColour = RGB(0x61, 0x75, 0x96);
bool InPopupMode(int ctrlType) {
  return ctrlType == dialogs::REGISTER_POPUP || ctrlType == dialogs::VERIFY_POPUP;
}

}  // namespace

CPluginInstance::CPluginInstance(NPP npp, const ElementSettings& settings)
    : npp_(npp),
      settings_(settings),
      core_(std::make_unique<core::CPublicClass>()),
      dialogs_(*core_) {
  // The script objects made below find their instance through the browser's record.
  npp_->pdata = this;
  if (settings_.ctrlType) core_->SetCtrlType(*settings_.ctrlType);
  NPObject* window = nullptr;
  if (GetValue(npp_, NPNVWindowNPObject, &window) == NPERR_NO_ERROR && window) {
    pageWindow_ = ObjectRef::Adopt(window);
  }
  BindScriptIdentifiers();
  PublishPageGlobals();
}

void CPluginInstance::PublishPageGlobals() {
  if (!pageWindow_) return;
  // Pages of the product read foof and call pluginobj; both are kept as they were.
  const NPIdentifier foof = GetStringIdentifier("foof");
  const NPVariant number = Int32Variant(46);
  SetProperty(npp_, pageWindow_.get(), foof, &number);
  {
    VariantValue readBack;
    GetProperty(npp_, pageWindow_.get(), foof, readBack.out());
  }
  ObjectRef object = CreateScriptObject<ScriptablePluginObject>(npp_);
  if (!object) return;
  const NPIdentifier pluginobj = GetStringIdentifier("pluginobj");
  const NPVariant value = ObjectVariant(object.get());
  SetProperty(npp_, pageWindow_.get(), pluginobj, &value);
  VariantValue readBack;
  GetProperty(npp_, pageWindow_.get(), pluginobj, readBack.out());
}

CPluginInstance::~CPluginInstance() {
  RestoreWindow();
  anchor_.Cut();
}

void CPluginInstance::End(CPluginInstance* instance) noexcept {
  if (instance == nullptr || instance->ended_) return;
  instance->ended_ = true;
  instance->RestoreWindow();
  instance->anchor_.Cut();
  instance->GiveBackScriptObjects();
  instance->npp_->pdata = nullptr;
  // Clearing the owner stops the captures and ends a popup that runs its loop further up the
  // stack; that loop, like every call of the instance, is a call-out scope, and the instance goes
  // once the outermost has closed.
  try {
    instance->dialogs_.Clear();
  } catch (...) {
    return;  // left alive rather than freed with a dialog still in use
  }
  ui::DeleteAfterCallOuts(std::unique_ptr<CPluginInstance>(instance));
}

// Once NPP_Destroy returns the browser deallocates every script object of the instance,
// whatever references are left: ours go back before, even while a call of the instance is
// still running further up the stack.
void CPluginInstance::GiveBackScriptObjects() noexcept {
  scriptable_.reset();
  pageWindow_.reset();
}

void CPluginInstance::RestoreWindow() noexcept {
  if (window_ == nullptr) return;
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    KillTimer(window_, kShowTimer);
  }
  window_ = nullptr;
  previousProc_ = nullptr;
  windowReady_ = false;
}

void CPluginInstance::CreateDialogs(const NPWindow& window) {
  window_ = static_cast<HWND>(window.window);
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  record_ = window;
  windowReady_ = true;

  core_->m_bTwoStepFetch = 0;
  dialogs::SetMediaFolderUnder(core_->GetWindowsDirString());

  // The dialogs' results come to the plug-in window in every mode, the popup modes included:
  // its procedure closes the popup.
  frontends::DialogSettings dialogSettings;
  dialogSettings.parent = window_;
  dialogSettings.resultWindow = window_;
  dialogSettings.childRect =
      RECT{record_.x, record_.y, record_.x + static_cast<LONG>(record_.width),
           record_.y + static_cast<LONG>(record_.height)};
  const int mode = core_->CtrlType();
  // Before a child dialog's window exists, since making it opens the sensor when AutoOpen is
  // set. A popup's dialog keeps its own defaults.
  if (!InPopupMode(mode)) dialogSettings.autoOpen = settings_.autoOpen;
  dialogs_.Build(dialogSettings);

  if (mode == core::USBKEY_DEVICE) {
    core_->InitInstance(frontends::kDefaultToken);
    return;
  }
  if (dialogs::RegDlg* reg = dialogs_.regDlg()) {
    dialogs::ShowFinger& panel = *reg->m_pShowFinger;
    if (mode == dialogs::REGISTER_POPUP) {
      panel.m_bReady = 1;  // no hint: the popup shows the panel itself
    } else {
      dialogs_.ShowSelectionHint();
    }
    panel.m_bParamsValid = 1;
    reg->InitFingerList(settings_.fingerInfo);
  }
  dialogsCreated_ = true;
  AttachDialogs();
}

void CPluginInstance::AttachDialogs() {
  // Only a dialog with a window holds its server object: the child modes.
  if (dialogs_.ApplyDeviceSettings(
          {settings_.imgType, settings_.featureNumThreshold, settings_.createSPInfo, {}})) {
    dialogs::g_bSoundOn = settings_.soundOn ? 1 : 0;
  }
  dialogs_.ShowSelectionHint();
  if (dialogs::VerifyDlg* verify = dialogs_.verifyDlg(); verify && !verify->isHadInit) {
    verify->isHadInit = true;
    verify->BeginGather();
  }
  if (!core_->m_bInitialized) core_->InitInstance(settings_.token);
  // The core's finger flags clear the enrolment records before applying them: while the page
  // has set none, the element's FINGERINFO is the one to apply, or its enrolled fingers would
  // come out as new ones.
  const bool coreUntouched = core_->m_strFingerInfo == ElementSettings{}.fingerInfo;
  core_->SetOperateParam(coreUntouched ? settings_.fingerInfo : core_->m_strFingerInfo);
}

NPObject* CPluginInstance::GetScriptableObject() {
  if (ended_) return nullptr;
  if (!scriptable_) scriptable_ = CreateScriptObject<ScriptablePluginObject>(npp_);
  return scriptable_ ? RetainObject(scriptable_.get()) : nullptr;
}

void CPluginInstance::DispatchDomEvent(const char* name) {
  if (ended_) return;
  npapi::DispatchDomEvent(npp_, name);
}

// A popup's dialog belongs to the popup: only the child modes have one of the window's own.
ui::Dialog* CPluginInstance::ChildDialog() const noexcept {
  if (InPopupMode(core_->CtrlType())) return nullptr;
  ui::Dialog* dialog = nullptr;
  if (core_->GeticType() == core::kTypeRegister) {
    dialog = dialogs_.regDlg();
  } else {
    dialog = dialogs_.verifyDlg();
  }
  return dialog != nullptr && dialog->HasWindow() ? dialog : nullptr;
}

void CPluginInstance::PlaceChildDialog(int width, int height, bool show) {
  ui::Dialog* dialog = ChildDialog();
  if (dialog == nullptr) return;
  MoveWindow(dialog->hwnd(), 0, 0, width, height, TRUE);
  if (show) ShowWindow(dialog->hwnd(), SW_SHOW);
}

void CPluginInstance::OnResult(bool template_) {
  dialogs::PlayPrompt(L"FinishNoLeaveTip.wav");
  dialogs::CPopupDlg* popup = core_->PopupHost();
  const bool closePopup =
      popup && InPopupMode(core_->CtrlType()) && (!template_ || core_->m_bFingerQueueUsed);
  const bool loopEnded = closePopup && popup->IsRunningModal();
  if (loopEnded) popup->EndModal(IDOK);
  result_.Result(loopEnded, [this] { DispatchDomEvent("GotFeatureEvent"); });
}

std::string CPluginInstance::ShowPopupWindow() {
  return result_.ShowPopup([this] { return core_->ShowPopupWindow(); },
                           [this] { DispatchDomEvent("GotFeatureEvent"); });
}

LRESULT CALLBACK CPluginInstance::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  auto* self = reinterpret_cast<CPluginInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->ended_) return DefWindowProcW(window, message, wParam, lParam);
  try {
    Busy busy(*self);
    return self->OnMessage(window, message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CPluginInstance::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (dialogsCreated_) PlaceChildDialog(LOWORD(lParam), HIWORD(lParam), false);
      break;
    case WM_PAINT: {
      const ui::PaintScope paint(window);
      RECT client{};
      GetClientRect(window, &client);
      const ui::UniqueBrush frame(CreateSolidBrush(kFrameColour));
      FrameRect(paint.dc(), &client, frame.get());
      PlaceChildDialog(client.right, client.bottom, true);
      break;
    }
    case WM_TIMER:
      if (wParam == kShowTimer) {
        KillTimer(window, kShowTimer);
        if (ui::Dialog* dialog = ChildDialog()) ShowWindow(dialog->hwnd(), SW_SHOW);
      }
      break;
    case dialogs::WM_FP_GOT_TEMPLATE:
      if (core_->SelectNextFingerToReg()) return 0;
      OnResult(true);
      break;
    case dialogs::WM_FP_GOT_FEATURE:
      OnResult(false);
      break;
    case dialogs::WM_FP_START_TIMER:
      SetTimer(window, kShowTimer, 1000, nullptr);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace fp::npapi_plugin
