#include "capture_control/frontends/activex/vqfpapictrl_ctrl.h"

#include "capture_control/core/core_codes.h"
#include "artwork_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/panel_support.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "capture_control/frontends/default_token.h"
#include "platform/ui/call_out_scope.h"
#include "platform/win32/text_conversion.h"
#include "platform/win32/unique_resource.h"

#include "capture_control/frontends/activex/vqfpapictrl.h"

#include <olectl.h>

#include <array>
#include <cwctype>
#include <new>
#include <utility>

namespace fp::activex {
namespace {

constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                              OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                              OLEMISC_RECOMPOSEONRESIZE;
static_assert(kMiscStatus == 0x20191);

// The pictures a design tool shows for the enrolment and the verification panel.
constexpr SIZE kRegisterPicture{343, 228};
constexpr SIZE kVerifyPicture{97, 104};

struct ModeName {
  const wchar_t* text;
  int mode;
};
constexpr std::array<ModeName, 5> kModeNames = {{
    {L"REGISTER", dialogs::REGISTER},
    {L"VERIFY", dialogs::VERIFY},
    {L"REGISTER_POPUP", dialogs::REGISTER_POPUP},
    {L"VERIFY_POPUP", dialogs::VERIFY_POPUP},
    {L"USBKEY_DEVICE", core::USBKEY_DEVICE},
}};

// The process-wide mark that a control exists, and how many do.
int g_instances = 0;
HANDLE g_presenceMutex = nullptr;
// One removal and one arrival take effect per plug cycle, across every control of the process.
// They only throttle: whether a dialog still has its sensor is the dialog's own knowledge.
int g_removals = 0;
int g_arrivals = 0;

std::string Narrow(const std::wstring& text) {
  return win32::ToNarrow(text, win32::ThreadAnsiCodePage());
}

const CLSID kPageClasses[] = {kPropertyPageClsid};

}  // namespace

const ole::PersistedProperty CVQFPAPICtrlCtrl::kProperties[] = {
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_strCtrlType>(L"CtrlType", L"VERIFY"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_strFingerInfo>(L"FingerInfo", L"0000000000"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_strToken>(L"Token", L"" FP_DEFAULT_TOKEN),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_nImgType>(L"ImgType", L"0"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_nFeatureNumThreshold>(L"FeatureNumThreshold", L"7"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_nCreateSPInfo>(L"CreateSPInfo", L"1"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_bSoundOn>(L"SoundOn", L"True"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_bAutoOpen>(L"AutoOpen", L"True"),
    ole::MemberProperty<&CVQFPAPICtrlCtrl::m_bOnShowError>(L"OnShowError", L"True"),
};

const ole::ControlClass CVQFPAPICtrlCtrl::kClass = {
    &CLSID_VQFPAPICtrl, &DIID__DVQFPAPICtrlEvents,
    IDR_TYPELIB,        kMiscStatus,
    kVerifyPicture,     kPageClasses,
    kProperties,
};

CVQFPAPICtrlCtrl::CVQFPAPICtrlCtrl() : Control(kClass) {
  if (++g_instances == 1) g_presenceMutex = ::CreateMutexW(nullptr, FALSE, L"Check_Morvane_ocx");
  core_.reset(new (std::nothrow) core::CPublicClass);
  if (core_) dialogs_.emplace(*core_);
  dialogs::g_bSoundOn = 1;
}

CVQFPAPICtrlCtrl::~CVQFPAPICtrlCtrl() {
  // The dialogs go first: their capture handlers may still reach the core.
  dialogs_.reset();
  core_.reset();
  if (--g_instances == 0 && g_presenceMutex) {
    ::CloseHandle(g_presenceMutex);
    g_presenceMutex = nullptr;
  }
}

int CVQFPAPICtrlCtrl::InstanceCount() noexcept { return g_instances; }

void* CVQFPAPICtrlCtrl::FindOtherInterface(REFIID iid) noexcept {
  if (iid == DIID__DVQFPAPICtrl) return static_cast<IDispatch*>(this);
  return Control::FindOtherInterface(iid);
}

int CVQFPAPICtrlCtrl::OperationType() const noexcept {
  return core_ ? core_->GeticType() : core::kTypeVerify;
}

bool CVQFPAPICtrlCtrl::InPopupMode() const noexcept {
  return m_nCtrlType == dialogs::REGISTER_POPUP || m_nCtrlType == dialogs::VERIFY_POPUP;
}

void CVQFPAPICtrlCtrl::ParseCtrlType() {
  for (wchar_t& c : m_strCtrlType) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  int mode = dialogs::VERIFY;
  bool known = false;
  for (const ModeName& name : kModeNames) {
    if (m_strCtrlType == name.text) {
      mode = name.mode;
      known = true;
      break;
    }
  }
  if (!known) m_strCtrlType = L"VERIFY";
  m_nCtrlType = mode;
  if (core_) core_->SetCtrlType(mode);
}

void CVQFPAPICtrlCtrl::OnCtrlTypeChanged() {
  SetModified();
  // Without a window the text is only kept; the window's creation applies it.
  if (!ControlWindow()) return;
  if (m_bUserMode) Close();
  if (dialogs_) dialogs_->Clear();
  RecreateDialogs();
}

void CVQFPAPICtrlCtrl::ApplyDialogSettings(short regFeatureThreshold) {
  if (!dialogs_) return;
  const int type = OperationType();
  dialogs_->ApplyDeviceSettings(
      {m_nImgType, type == core::kTypeRegister ? regFeatureThreshold : m_nFeatureNumThreshold,
       m_nCreateSPInfo, m_nRegFeaSco});
  if (dialogs::RegDlg* reg = dialogs_->regDlg(); reg && reg->m_pShowFinger) {
    reg->m_pShowFinger->m_bReady = 1;
  }
  if (dialogs::VerifyDlg* verify = dialogs_->verifyDlg();
      verify && verify->ServerObject() && !verify->isHadInit) {
    verify->isHadInit = true;
    verify->BeginGather();
  }
}

// A child dialog of the REGISTER and VERIFY modes, shown at the control's corner.
void CVQFPAPICtrlCtrl::PlaceChildDialog(bool fillControl) {
  if (!dialogs_ || (m_nCtrlType != dialogs::REGISTER && m_nCtrlType != dialogs::VERIFY)) return;
  ui::Dialog* child = dialogs_->regDlg();
  if (!child) child = dialogs_->verifyDlg();
  if (!child || !child->HasWindow()) return;
  RECT place{};
  if (fillControl) {
    ::GetClientRect(ControlWindow(), &place);
  } else {
    ::GetWindowRect(child->hwnd(), &place);
    place = {0, 0, place.right - place.left, place.bottom - place.top};
  }
  ::MoveWindow(child->hwnd(), 0, 0, place.right, place.bottom, TRUE);
  ::ShowWindow(child->hwnd(), SW_SHOW);
}

void CVQFPAPICtrlCtrl::CreateDialogs() {
  if (!core_) return;
  m_bUserMode = AmbientUserMode();
  dialogs::SetMediaFolderUnder(core_->GetWindowsDirString());
  ParseCtrlType();
  frontends::DialogSettings settings;
  settings.parent = ControlWindow();
  settings.resultWindow = ControlWindow();
  settings.control = this;
  settings.showChild = false;
  settings.autoOpen = m_bAutoOpen && m_bUserMode;
  dialogs_->Build(settings);
  if (!m_bSoundOn) dialogs::g_bSoundOn = 0;
  ApplyDialogSettings(m_nFeatureNumThreshold);
  if (!core_->m_bInitialized) core_->InitInstance(Narrow(m_strToken));
  core_->SetOperateParam(Narrow(m_strFingerInfo));
  if (m_bUserMode) PlaceChildDialog(false);
}

// The core's start for a new mode: the first initialisation, or in the USB-key mode a new key
// object. False when that failed.
bool CVQFPAPICtrlCtrl::InitCoreForMode() {
  if (!core_->m_bInitialized) return core_->InitInstance(Narrow(m_strToken)) == core::kAccepted;
  if (m_nCtrlType == core::USBKEY_DEVICE) return core_->UsbKeys().Recreate() == core::kDone;
  return true;
}

void CVQFPAPICtrlCtrl::RecreateDialogs() {
  if (!core_) return;
  ParseCtrlType();
  if (!m_bUserMode) {
    const int type = OperationType();
    if (type == core::kTypeRegister) RequestControlSize(kRegisterPicture);
    if (type == core::kTypeVerify) RequestControlSize(kVerifyPicture);
    InvalidateControl();
    return;
  }
  frontends::DialogSettings settings;
  settings.parent = ControlWindow();
  settings.resultWindow = ControlWindow();
  settings.control = this;
  settings.showChild = true;
  settings.autoOpen = m_bAutoOpen;
  dialogs_->Build(settings);
  ApplyDialogSettings(m_nRegFeaNum);
  if (!InitCoreForMode()) {
    const ModalScope modal(*this);
    ::MessageBoxW(modal.owner(), L"初始化控件失败", L"错误", MB_OK);
    return;
  }
  core_->SetOperateParam(core_->m_strFingerInfo);
  if (!m_bSoundOn) dialogs::g_bSoundOn = 0;
  PlaceChildDialog(true);
}

bool CVQFPAPICtrlCtrl::OnCreate() {
  CreateDialogs();
  EnumRegisteredSensors(sensors_);
  RegisterDeviceNotifications();
  return true;
}

void CVQFPAPICtrlCtrl::RegisterDeviceNotifications() {
  // The class every USB device interface announces itself under.
  static constexpr GUID kUsbDevice = {
      0xa5dcbf10, 0x6530, 0x11d2, {0x90, 0x1f, 0x00, 0xc0, 0x4f, 0xb9, 0x51, 0xed}};
  for (SENSOR_REG_INFO& sensor : sensors_) {
    if (!sensor.Watched()) continue;
    sensor.filter = {};
    sensor.filter.dbcc_size = 32;
    sensor.filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    sensor.filter.dbcc_classguid = kUsbDevice;
    if (HDEVNOTIFY handle = ::RegisterDeviceNotificationW(ControlWindow(), &sensor.filter,
                                                          DEVICE_NOTIFY_WINDOW_HANDLE)) {
      notifications_.push_back(handle);
    }
  }
}

void CVQFPAPICtrlCtrl::OnDestroy() {
  // The dialogs are children of this window.
  if (dialogs_) dialogs_->Clear();
  for (HDEVNOTIFY handle : notifications_) ::UnregisterDeviceNotification(handle);
  notifications_.clear();
}

void CVQFPAPICtrlCtrl::OnDraw(HDC dc, const RECT& bounds) {
  if (AmbientUserMode()) return;
  const int type = OperationType();
  if (type == core::kTypeUsbKey) return;
  // The picture of the mode's panel, at its own size, in the top-left corner.
  const ui::UniqueBitmap picture = dialogs::LoadBitmapResource(
      type == core::kTypeRegister ? IDB_DESIGN_ENROL_PANEL : IDB_STATE_READY);
  ui::DrawBitmap(dc, picture.get(), bounds.left, bounds.top);
}

bool CVQFPAPICtrlCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case dialogs::WM_FP_GOT_FEATURE:
      OnGotFeature();
      result = 0;
      return true;
    case dialogs::WM_FP_GOT_TEMPLATE:
      RegisteGotTemplate();
      result = 0;
      return true;
    case dialogs::WM_FP_GOT_TEMP_IMAGE:
      FireEvent(DISPID_GOTTEMPIMAGEEVENT);
      result = 0;
      return true;
    case dialogs::WM_FP_STATE_CHANGE:
      FireOnStateChange(STATE_AGENT_INFO, 0);
      result = 0;
      return true;
    case WM_DEVICECHANGE:
      OnDeviceChange(wParam, lParam);
      result = TRUE;
      return true;
    default:
      return false;
  }
}

bool CVQFPAPICtrlCtrl::ClosePopupWithOk() {
  if (!core_ || !InPopupMode()) return false;
  dialogs::CPopupDlg* popup = core_->PopupHost();
  if (!popup || !popup->IsRunningModal()) return false;
  popup->EndModal(IDOK);
  return true;
}

void CVQFPAPICtrlCtrl::AnnounceResult(bool popupClosed) {
  result_.Result(popupClosed, [this] { FireGotFeatureEvent(); });
}

std::string CVQFPAPICtrlCtrl::ShowPopupWindow() {
  return result_.ShowPopup([this] { return core_->ShowPopupWindow(); },
                           [this] { FireGotFeatureEvent(); });
}

void CVQFPAPICtrlCtrl::OnGotFeature() {
  dialogs::PlayPrompt(L"FinishNoLeaveTip.wav");
  AnnounceResult(ClosePopupWithOk());
}

void CVQFPAPICtrlCtrl::RegisteGotTemplate() {
  if (core_ && core_->SelectNextFingerToReg()) return;
  dialogs::PlayPrompt(L"FinishNoLeaveTip.wav");
  AnnounceResult(core_ && core_->m_bFingerQueueUsed && ClosePopupWithOk());
}

void CVQFPAPICtrlCtrl::FireGotFeatureEvent() { FireEvent(DISPID_GOTFEATUREEVENT); }

void CVQFPAPICtrlCtrl::FireJSOnError(const std::wstring& text, int code) {
  if (m_bOnShowError) {
    const ModalScope modal(*this);
    ::MessageBoxW(modal.owner(), text.c_str(), L"提示", MB_OK | MB_ICONWARNING);
  }
  const com::UniqueBstr message(text);
  VARIANT arguments[2];
  arguments[0].vt = VT_I2;
  arguments[0].iVal = static_cast<SHORT>(code);
  arguments[1].vt = VT_BSTR;
  arguments[1].bstrVal = message.get();
  FireEvent(DISPID_JSONERROR, arguments);
}

void CVQFPAPICtrlCtrl::FireOnStateChange(int state, int value) {
  VARIANT arguments[2];
  arguments[0].vt = VT_INT;
  arguments[0].intVal = state;
  arguments[1].vt = VT_INT;
  arguments[1].intVal = value;
  FireEvent(DISPID_ONSTATECHANGE, arguments);
}

void CVQFPAPICtrlCtrl::FireOnShowMessage(int stateId, const std::wstring& text) {
  const com::UniqueBstr message(text);
  VARIANT arguments[2];
  arguments[0].vt = VT_INT;
  arguments[0].intVal = stateId;
  arguments[1].vt = VT_BSTR;
  arguments[1].bstrVal = message.get();
  FireEvent(DISPID_ONSHOWMESSAGE, arguments);
}

void CVQFPAPICtrlCtrl::OnDeviceChange(WPARAM eventType, LPARAM eventData) {
  if (eventType != DBT_DEVICEREMOVECOMPLETE && eventType != DBT_DEVICEARRIVAL) return;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(eventData);
  if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return;
  const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
  if (MatchSensorDevicePath(sensors_, broadcast->dbcc_name) != 0) return;

  // The events below run page script, and an arrival reopens the dialog.
  const ui::CallOutScope scope;
  if (eventType == DBT_DEVICEREMOVECOMPLETE) {
    FireOnStateChange(STATE_DEVICE_REMOVED, 0);
    if (g_removals >= 1 || !core_) return;
    if (dialogs::RegDlg* reg = core_->RegDialog(); reg && reg->HasWindow()) {
      ::PostMessageW(reg->hwnd(), dialogs::WM_FP_SHOW_STRING, IDS_DEVICE_REMOVED, 0);
      ++g_removals;
      g_arrivals = 0;
    }
    if (dialogs::VerifyDlg* verify = core_->VerifyDialog()) {
      verify->OnImageError(50);
      ++g_removals;
      g_arrivals = 0;
    }
    return;
  }
  FireOnStateChange(STATE_DEVICE_ARRIVED, 0);
  if (g_instances >= 2) {
    // Every arrival reopens; one that did lets the next removal take effect.
    if (Open() == 0) g_removals = 0;
  } else if (g_arrivals < 1 && Open() == 0) {
    ++g_arrivals;
    g_removals = 0;
  }
}

int CVQFPAPICtrlCtrl::Open() {
  int opened = -1;
  if (OperationType() == core::kTypeRegister) {
    dialogs::RegDlg* reg = core_ ? core_->RegDialog() : nullptr;
    // A popup's dialog has a window only while the popup shows.
    if (!reg || !reg->HasWindow()) return -1;
    reg->Close();
    opened = reg->Open();
  } else if (OperationType() == core::kTypeVerify) {
    dialogs::VerifyDlg* verify = core_ ? core_->VerifyDialog() : nullptr;
    if (!verify || !verify->HasWindow()) return -1;
    verify->Close();
    opened = verify->Open();
  }
  if (opened != 0) return -1;
  FireOnStateChange(STATE_OPENED, 0);
  return 0;
}

int CVQFPAPICtrlCtrl::Close() {
  bool closed = false;
  if (OperationType() == core::kTypeRegister) {
    if (dialogs::RegDlg* reg = core_ ? core_->RegDialog() : nullptr) {
      reg->Close();
      closed = true;
    }
  } else if (OperationType() == core::kTypeVerify) {
    if (dialogs::VerifyDlg* verify = core_ ? core_->VerifyDialog() : nullptr) {
      verify->Close();
      closed = true;
    }
  }
  if (!closed) return -1;
  FireOnStateChange(STATE_CLOSED, 0);
  return 0;
}

int CVQFPAPICtrlCtrl::StopGetImg() {
  if (OperationType() != core::kTypeVerify) return 0;
  dialogs::VerifyDlg* verify = core_ ? core_->VerifyDialog() : nullptr;
  if (!verify || !verify->ServerObject()) return 0;
  return verify->StopGathering() != 0 ? -1 : 0;
}

}  // namespace fp::activex
