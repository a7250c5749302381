#include "capture_control/dialogs/reg_dlg.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/gray_bmp.h"
#include "capture_control/dialogs/panel_support.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "algorithm/fp_algorithm.h"
#include "common/finger_codes.h"
#include "platform/win32/text_conversion.h"

namespace fp::dialogs {
namespace {

constexpr int kPanelWidth = 351;
constexpr int kPanelHeight = 250;
constexpr auto kBadPressPause = std::chrono::milliseconds(700);

bool IsFinger(int finger) { return finger >= 1 && finger <= 10; }

std::uint32_t FileSizeField(const std::vector<std::uint8_t>& bmp) {
  return bmp[2] | (bmp[3] << 8) | (bmp[4] << 16) | (static_cast<std::uint32_t>(bmp[5]) << 24);
}

}  // namespace

RegDlg::RegDlg(ICaptureControl* control)
    : Dialog(DialogResources(), IDD_REG_DLG),
      m_pCtrl(control),
      m_spObj(*this),
      m_pShowFinger(std::make_unique<ShowFinger>()),
      m_pGatherFinger(std::make_unique<GatherFinger>()),
      brush_(::CreateSolidBrush(RGB(255, 255, 255))) {
  m_pShowFinger->m_pCtrl = control;
  m_pGatherFinger->m_pCtrl = control;
  m_pGatherFinger->m_pRegDlg = this;
  for (auto& bmp : m_StepBmp) bmp.assign(kBmpBufferBytes, 0);
  for (auto& bmp : m_ComboBmp) bmp.assign(kBmpBufferBytes, 0);
}

RegDlg::~RegDlg() { WindowGone(); }

bool RegDlg::IsSwipeSensor() const noexcept { return dialogs::IsSwipeSensor(deviceName_); }

bool RegDlg::InPopupMode() const {
  if (m_pCore == nullptr || m_pCore->PopupHost() == nullptr) return false;
  const int mode = m_pCore->CtrlMode();
  return mode == REGISTER_POPUP || mode == VERIFY_POPUP;
}

void RegDlg::UpdatePostTargets() {
  selfWindow_ = hwnd();
  pressWindow_ = m_pGatherFinger->hwnd();
  popupWindow_ = InPopupMode() ? m_pCore->PopupHost()->hwnd() : nullptr;
}

BOOL RegDlg::OnInitDialog() {
  const HWND self = hwnd();
  ::SetWindowPos(self, nullptr, 85, 80, kPanelWidth, kPanelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (InPopupMode()) ShowItem(m_pCore->PopupHost()->hwnd(), IDC_POPUP_STATUS, false);
  // A window made again (a popup shown once more) starts from the device's point of view anew.
  m_bOpened = false;
  m_bMultiInstance = false;
  m_bFPAPIReady = false;
  m_bDeviceReady = false;
  capturing_ = false;

  const bool panels = m_pShowFinger->Create(self) && m_pGatherFinger->Create(self);
  for (ui::Dialog* panel : {static_cast<ui::Dialog*>(m_pShowFinger.get()),
                            static_cast<ui::Dialog*>(m_pGatherFinger.get())}) {
    if (panel->HasWindow()) {
      ::SetWindowPos(panel->hwnd(), nullptr, 0, 0, kPanelWidth, kPanelHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  ShowPanels(true);
  UpdatePostTargets();

  if (InitFPAPI() == 0 && panels) m_bFPAPIReady = true;
  if (m_AutoOpen) {
    Open();
  } else {
    m_pShowFinger->DisableFingerButtons();
  }
  m_bWndReady = true;
  ApplyKeptFingerList();
  return TRUE;
}

void RegDlg::ShowPanels(bool selection) {
  if (m_pShowFinger->HasWindow()) {
    ::ShowWindow(m_pShowFinger->hwnd(), selection ? SW_SHOW : SW_HIDE);
  }
  if (m_pGatherFinger->HasWindow()) {
    ::ShowWindow(m_pGatherFinger->hwnd(), selection ? SW_HIDE : SW_SHOW);
  }
}

bool RegDlg::SelectDevice(int& code) {
  std::wstring name;
  code = m_spObj.SelectDevice(name);
  if (name.find(L"131") != std::wstring::npos) m_spObj.SetDataByIndex(131002, L"");
  if (code < 0) return false;
  deviceName_ = name;
  m_strDevName = AnsiText(name);
  return true;
}

int RegDlg::InitFPAPI() {
  ReleaseFPAPI();
  if (!m_spObj.Create()) {
    m_pShowFinger->m_bReady = 0;
    ShowMessageBox(hwnd(), LoadText(IDS_SERVER_CREATE_FAILED));
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_SERVER_FAILED), IDS_ENROL_SERVER_FAILED);
    return 1;
  }
  m_spObj.ReplayCoreData(m_pCore, m_pCtrl);
  int code = 0;
  if (SelectDevice(code)) return 0;
  // The buttons go first, so that the status text stays in sight.
  m_pShowFinger->DisableFingerButtons();
  if (code == -3001) {
    m_bDeviceReady = false;
    m_pShowFinger->m_bDeviceFound = 0;
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_NO_DEVICE), IDS_ENROL_NO_DEVICE);
  } else {
    m_pShowFinger->m_bReady = 0;
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_OPEN_FAILED), IDS_ENROL_OPEN_FAILED);
  }
  ::PostMessageW(hwnd(), WM_FP_UPDATE_STATE, 0, code);
  return 1;
}

int RegDlg::Open() {
  int result = -2003;
  if (m_spObj && !m_bFPAPIReady && m_pShowFinger->HasWindow()) {
    // A sensor plugged in after the last selection: select again before opening.
    int code = 0;
    m_bFPAPIReady = SelectDevice(code);
  }
  if (m_bFPAPIReady && m_spObj) {
    SetDeviceParameters();
    result = m_spObj.Open();
  }
  if (result == 0) {
    m_bOpened = true;
    m_pShowFinger->m_bReady = 1;
    if (auto serial = KeptDeviceText(m_spObj.DeviceSN())) m_strDevSN = std::move(*serial);
    if (auto aid = KeptDeviceText(m_spObj.DeviceAID())) m_strDevAID = std::move(*aid);
    m_bMultiInstance = false;
    m_pShowFinger->m_bDeviceFound = 1;
    m_bDeviceReady = true;
    m_pShowFinger->EnableFingerButtons();
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_HINT), IDS_ENROL_HINT);
    ShowPanels(true);
    return 0;
  }
  if (result == -2015) {
    m_bMultiInstance = true;
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_MULTIPLE_INSTANCES),
                                 IDS_ENROL_MULTIPLE_INSTANCES);
  } else {
    m_pShowFinger->m_bReady = 0;
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_OPEN_FAILED), IDS_ENROL_OPEN_FAILED);
  }
  if (HasWindow()) ::PostMessageW(hwnd(), WM_FP_UPDATE_STATE, 0, result);
  return result;
}

int RegDlg::Close() {
  if (m_bOpened && m_spObj) {
    m_spObj.Close();
    m_bOpened = false;
    m_pShowFinger->DisableFingerButtons();
  }
  return 0;
}

int RegDlg::SetDeviceParameters() {
  if (!m_spObj) return 1;
  m_spObj.SendCaptureSettings(
      {m_nImgType, m_nFeatureThreshold, m_nCreateSPInfo, m_bPlainOutput, m_bEncFlg});
  if (m_bPlainOutput) {
    m_spObj.SetParameter(FPPARAM_GROUP_ALGORITHM, ALGPARAM_ENROL_THRESHOLD, m_nRegFeaSco);
  }
  return 1;
}

void RegDlg::ReleaseFPAPI() {
  if (!m_spObj) return;
  m_spObj.Release(m_bMultiInstance || !m_bDeviceReady);
  m_bFPAPIReady = false;
  m_bOpened = false;
}

void RegDlg::SetStrategy(const wchar_t* strategy) {
  if (m_spObj) m_spObj.SetStrategy(strategy);
}

int RegDlg::InitFingerList(const std::string& fingers) {
  if (!m_bWndReady) {
    m_strFingerList = fingers;
    fingerListPending_ = true;
    return 1;
  }
  fingerListPending_ = false;
  ApplyFingerList(fingers);
  return 1;
}

void RegDlg::ApplyKeptFingerList() {
  if (fingerListPending_) {
    fingerListPending_ = false;
    ApplyFingerList(m_strFingerList);
    return;
  }
  for (int finger = 1; finger <= 10; ++finger) RefreshFingerLook(finger);
}

void RegDlg::ApplyFingerList(const std::string& fingers) {
  {
    const std::lock_guard lock(m_FeatureMutex);
    // A shorter list leaves the missing places as they are.
    const std::size_t places = std::min<std::size_t>(fingers.size(), 10);
    for (std::size_t k = 0; k < places; ++k) {
      CFeatureInfo& record = m_FingerInfo[k];
      if (fingers[k] == '1') {
        record.bEnrolled = 1;
      } else if (fingers[k] == '0') {
        record.bEnrolled = 0;
        record.bHasData = 0;
        record.bChanged = 0;
      }
    }
  }
  for (int finger = 1; finger <= 10; ++finger) RefreshFingerLook(finger);
  if (HasWindow()) ::InvalidateRect(hwnd(), nullptr, TRUE);
}

// A finger looks enrolled when the result would carry it as enrolled: enrolled elsewhere and not
// marked for deletion, or captured here.
void RegDlg::RefreshFingerLook(int finger) {
  bool enrolled = false;
  {
    const std::lock_guard lock(m_FeatureMutex);
    const CFeatureInfo& record = m_FingerInfo[finger - 1];
    enrolled = (record.bEnrolled != 0 && record.bChanged == 0) || record.bHasData != 0;
  }
  if (enrolled) {
    m_pShowFinger->SetBtnToHave(finger);
  } else {
    m_pShowFinger->SetBtnToInit(finger);
  }
}

int RegDlg::SelectFinger(int finger) {
  if (!IsFinger(finger)) return -1;
  m_nCurFinger = finger;
  if (m_pCtrl != nullptr) m_pCtrl->FireOnStateChange(100, finger);
  if (m_bMultiInstance) {
    m_pShowFinger->SetStatusText(LoadText(IDS_FINGER_MULTIPLE_INSTANCES),
                                 IDS_FINGER_MULTIPLE_INSTANCES);
    return -1;
  }
  if (!m_bDeviceReady) {
    m_pShowFinger->SetStatusText(LoadText(IDS_ENROL_NO_DEVICE), IDS_ENROL_NO_DEVICE);
  }
  int enrolled = 0;
  int changed = 0;
  int hasData = 0;
  {
    const std::lock_guard lock(m_FeatureMutex);
    const CFeatureInfo& record = m_FingerInfo[finger - 1];
    enrolled = record.bEnrolled;
    changed = record.bChanged;
    hasData = record.bHasData;
  }
  if ((enrolled != 0 && changed != 0) || (enrolled == 0 && hasData == 0)) {
    StartCapture(finger);
    return 0;
  }
  const bool yes = ShowMessageBox(hwnd(), LoadText(IDS_DELETE_QUESTION), MB_YESNO) == IDYES;
  if (enrolled != 0) {
    if (yes) {
      {
        const std::lock_guard lock(m_FeatureMutex);
        m_FingerInfo[finger - 1].bChanged = 1;
      }
      RefreshFingerLook(finger);
      if (m_pCtrl != nullptr) m_pCtrl->FireOnStateChange(102, finger);
    }
    return 0;
  }
  if (yes) {
    {
      const std::lock_guard lock(m_FeatureMutex);
      m_FingerInfo[finger - 1].bHasData = 0;
      m_FingerInfo[finger - 1].bChanged = 0;
    }
    RefreshFingerLook(finger);
    if (m_pCtrl != nullptr) m_pCtrl->FireOnStateChange(101, 0);
  }
  ShowItem(m_pGatherFinger->hwnd(), IDC_GATHER_ANIMATION, true);
  ShowItem(m_pGatherFinger->hwnd(), IDC_GATHER_PRESS_IMAGE, false);
  return 0;
}

void RegDlg::StartCapture(int finger) {
  ++captureNumber_;
  boundFinger_ = finger;
  capturing_ = true;
  // A capture that still runs is stopped first, else the server goes on counting its presses
  // and merges them with this finger's. Once the stop returns, no handler of it runs any more.
  m_spObj.StopGetTemplate();
  // The images of an earlier finger are never handed out for this one.
  pendingCombo_ = 0;
  m_nComboNumber = 0;
  for (auto& bmp : m_ComboBmp) std::fill(bmp.begin(), bmp.end(), std::uint8_t{0});
  for (auto& bmp : m_StepBmp) std::fill(bmp.begin(), bmp.end(), std::uint8_t{0});
  UpdatePostTargets();

  m_pGatherFinger->Restart();
  m_spObj.StartGetTemplate();
  m_pGatherFinger->m_nFingerCode = finger;
  m_pGatherFinger->HighlightFinger(finger);
  ShowItem(m_pGatherFinger->hwnd(), IDC_GATHER_ANIMATION, true);
  ShowItem(m_pGatherFinger->hwnd(), IDC_GATHER_PRESS_IMAGE, false);
  ShowPanels(false);
  const std::string_view code = FingerCodeText(finger - 1);
  PlayPrompt(win32::ToWide(code) + (IsSwipeSensor() ? L"S.wav" : L".wav"));
}

void RegDlg::OnStopTemplate(LPARAM templateArrived) {
  m_spObj.StopGetTemplate();
  // Without a template yet, whatever this capture still delivers is dropped.
  if (templateArrived != 1) {
    ++captureNumber_;
    capturing_ = false;
  }
  ShowPanels(true);
}

void RegDlg::OnUpdateState(int code) {
  if (code != 0) ReportServerError(m_pCtrl, hwnd(), code);
}

void RegDlg::FingerPrintState(const std::uint8_t* image, int width, int height, int step,
                              int state) {
  if (step == -1) return;
  m_nImgWidth = width;
  m_nImgHeight = height;
  const HWND self = selfWindow_.load();
  if (self == nullptr || pressWindow_.load() == nullptr || step < 0 || step > 5) return;
  const auto pressNumber = static_cast<WPARAM>(step + 1);
  const unsigned capture = captureNumber_.load();
  bool accepted = state == 0;
  if (accepted) {
    // An image that does not fit its buffer is stored nowhere: a bad press, captured again.
    accepted = image != nullptr &&
               BuildGrayBmp(width, height, std::span(image, GrayPixelCount(width, height)),
                            m_StepBmp[step], true);
    if (!accepted) {
      ::PostMessageW(self, WM_FP_RESTART_CAPTURE, capture, 0);
    }
  }
  if (!accepted) {
    ::PostMessageW(self, WM_FP_CAPTURE_PRESS, MAKEWPARAM(pressNumber, 0), capture);
    std::this_thread::sleep_for(kBadPressPause);
    ::PostMessageW(self, WM_FP_CAPTURE_PROMPT, pressNumber, capture);
    PostPopupStatus(popupWindow_, 0);
    return;
  }
  PostPopupStatus(popupWindow_, 0);
  m_pGatherFinger->m_pPressImage = m_StepBmp[step].data();
  ::PostMessageW(self, WM_FP_CAPTURE_PRESS, MAKEWPARAM(pressNumber, 1), capture);
}

// A press of the running capture reaches the press panel and the popup's status line; one of an
// ended capture is dropped.
void RegDlg::OnCapturePress(int press, bool good) {
  const HWND panel = m_pGatherFinger->hwnd();
  if (good) {
    ::SendMessageW(panel, WM_FP_GATHER_STEP, static_cast<WPARAM>(press), 1);
    m_pGatherFinger->ShowPressPrompt(press == 6 ? 1 : press + 1);
    return;
  }
  ::SendMessageW(panel, WM_FP_GATHER_STEP, static_cast<WPARAM>(press), -1);
  OnShowString(IDS_BAD_IMAGE);
  ::SendMessageW(panel, WM_FP_GATHER_REDRAW, 0, 0);
  // At once, so that the capture thread's clearing after the pause comes after it.
  if (const HWND popup = popupWindow_.load()) {
    ::SendMessageW(popup, WM_FP_POPUP_STATUS, IDS_BAD_IMAGE, 0);
  }
}

void RegDlg::TemplateCallback(const std::uint8_t* data, int size, int presses, int features,
                              int type) {
  bool stored = false;
  {
    const std::lock_guard lock(m_FeatureMutex);
    // A template that does not fit its record is kept nowhere, never cut.
    stored = data != nullptr && size >= 0 &&
             pendingTemplate_.Store(std::span(data, static_cast<std::size_t>(size)), type, features,
                                    presses);
    if (stored) pendingTemplate_.nDataLen = size;
  }
  if (stored) m_pGatherFinger->m_bTemplateDone = 1;
  if (const HWND self = selfWindow_.load()) {
    ::PostMessageW(self, WM_FP_TEMPLATE_RECEIVED, captureNumber_.load(), stored ? 1 : 0);
  }
}

void RegDlg::TemplateComboCallBack(long combo) { pendingCombo_ = static_cast<int>(combo); }

void RegDlg::OnImageError(long code) {
  const int id = ImageErrorTextId(code);
  if (IsImageQualityCode(code)) {
    ++m_nBadImageCount;
    PlayPrompt(L"BAD_FP_IMAGE.wav");
  }
  if (const HWND self = selfWindow_.load()) {
    ::PostMessageW(self, WM_FP_SHOW_STRING, static_cast<WPARAM>(id), 0);
  }
  PostPopupStatus(popupWindow_, id);
}

bool RegDlg::IsRunningCapture(unsigned capture) const {
  return capturing_ && capture == captureNumber_.load();
}

void RegDlg::StartGetTemplateMsg(unsigned capture, bool accepted) {
  if (!IsRunningCapture(capture)) return;  // an earlier capture's template
  if (!accepted) {
    OnShowString(IDS_BAD_IMAGE);
    StartCapture(boundFinger_);
    return;
  }
  const int finger = boundFinger_;
  {
    const std::lock_guard lock(m_FeatureMutex);
    CFeatureInfo& record = m_FingerInfo[finger - 1];
    record.Store(pendingTemplate_.Data(), pendingTemplate_.gType, pendingTemplate_.featureNum,
                 pendingTemplate_.pressTimes);
    record.nFingerIndex = finger;
    record.nImgWidth = m_nImgWidth;
    record.nImgHeight = m_nImgHeight;
  }
  capturing_ = false;
  templateFinger_ = finger;
  m_nComboNumber = pendingCombo_.load();
  RefreshFingerLook(finger);
  ShowPanels(true);
  if (m_ParMsghWnd != nullptr) {
    BuildComboImages();
    ::PostMessageW(m_ParMsghWnd, WM_FP_GOT_TEMPLATE, 0, 0);
    CallFeatureEventFunc();
  }
}

void RegDlg::BuildComboImages() {
  const int combo = m_nComboNumber;
  if (combo >= 123) {
    const int digits[3] = {combo / 100 % 10, combo / 10 % 10, combo % 10};
    for (int i = 0; i < 3; ++i) {
      const int press = digits[i];
      if (press < 1 || press > 6) continue;
      std::vector<std::uint8_t>& target = m_ComboBmp[i];
      const std::vector<std::uint8_t>& source = m_StepBmp[press - 1];
      std::fill(target.begin(), target.end(), std::uint8_t{0});
      const std::size_t bytes = std::min<std::size_t>(FileSizeField(source), source.size());
      std::copy_n(source.begin(), bytes, target.begin());
    }
  }
  if (m_pCore != nullptr) m_pCore->ExportFingerImages();
}

void RegDlg::OnShowString(int id) {
  std::wstring text = LoadText(id);
  if (id >= 6001 && id <= 6020) text += L"(" + std::to_wstring(m_nBadImageCount.load()) + L")";
  // The sensor is gone, or another process took it: no finger can be captured.
  if (id == IDS_DEVICE_REMOVED || id == IDS_VERIFY_CLOSE_OTHERS) {
    m_pShowFinger->DisableFingerButtons();
  }
  // The text goes where it is seen: the press panel while it shows, else the selection panel.
  if (m_pGatherFinger->HasWindow() && ::IsWindowVisible(m_pGatherFinger->hwnd())) {
    m_pGatherFinger->SetStatusText(text, id);
  } else {
    m_pShowFinger->SetStatusText(text, id);
  }
}

void RegDlg::WindowGone() {
  selfWindow_ = nullptr;
  pressWindow_ = nullptr;
  popupWindow_ = nullptr;
  ReleaseFPAPI();
  m_bWndReady = false;
  capturing_ = false;
}

bool RegDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_FP_SELECT_FINGER:
      result = SelectFinger(static_cast<int>(wParam));
      return true;
    case WM_FP_STOP_TEMPLATE:
      OnStopTemplate(lParam);
      return true;
    case WM_FP_UPDATE_STATE:
      OnUpdateState(static_cast<int>(lParam));
      return true;
    case WM_FP_TEMPLATE_RECEIVED:
      StartGetTemplateMsg(static_cast<unsigned>(wParam), lParam == 1);
      return true;
    case WM_FP_RESTART_CAPTURE:
      if (IsRunningCapture(static_cast<unsigned>(wParam))) StartCapture(boundFinger_);
      return true;
    case WM_FP_CAPTURE_PRESS:
      if (IsRunningCapture(static_cast<unsigned>(lParam))) {
        OnCapturePress(LOWORD(wParam), HIWORD(wParam) != 0);
      }
      return true;
    case WM_FP_CAPTURE_PROMPT:
      if (IsRunningCapture(static_cast<unsigned>(lParam))) {
        m_pGatherFinger->ShowPressPrompt(static_cast<int>(wParam));
      }
      return true;
    case WM_FP_SHOW_STRING:
      OnShowString(static_cast<int>(wParam));
      return true;
    case WM_CTLCOLORDLG:
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    case WM_DESTROY:
      WindowGone();
      return false;
    default:
      return false;
  }
}

bool RegDlg::PreTranslateMessage(MSG& message) { return IsEnterOrEscape(message); }

}  // namespace fp::dialogs
