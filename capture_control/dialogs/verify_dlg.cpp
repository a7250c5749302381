#include "capture_control/dialogs/verify_dlg.h"

#include <cstring>
#include <thread>

#include "artwork_ids.h"
#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/gray_bmp.h"
#include "capture_control/dialogs/panel_support.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"

namespace fp::dialogs {
namespace {

constexpr int kSerialAfterPixels = 38;
constexpr auto kBadPressPause = std::chrono::milliseconds(700);
constexpr COLORREF kReadyColour = 0x3D6313;
constexpr COLORREF kErrorColour = 0xFD302F;

// The states of the capture: picture, colour and text.
enum State { kStateReady = 0, kStateGot = 1, kStateTwo = 2, kStateInitialising = 3 };
struct StateLook {
  int bitmap;  // index into the state bitmaps
  COLORREF colour;
  int text;
};
constexpr int kStateBitmapIds[5] = {IDB_STATE_READY, IDB_STATE_GOT_FEATURE, IDB_STATE_NO_DEVICE,
                                    IDB_STATE_BAD_PRESS, IDB_STATE_IN_USE};

StateLook LookOf(int state, bool opened) {
  switch (state) {
    case 3:
      return {0, kReadyColour, IDS_VERIFY_INITIALISING};
    case 1:
      return {1, kReadyColour, IDS_VERIFY_GOOD_PRESS};
    case -1:
      return {3, kErrorColour, IDS_VERIFY_BAD_PRESS};
    case -2:
      return {0, kReadyColour, IDS_VERIFY_NOT_OPEN};
    case -3:
      return {4, kErrorColour, IDS_VERIFY_CLOSE_OTHERS};
    case -4:
    case 2:
      return {2, kErrorColour, IDS_VERIFY_NO_DEVICE};
    default:
      return {0, kReadyColour, opened ? IDS_VERIFY_READY : IDS_VERIFY_NOT_OPEN};
  }
}

}  // namespace

VerifyDlg::VerifyDlg(ICaptureControl* control)
    : Dialog(DialogResources(), IDD_VERIFY_DLG),
      m_pCtrl(control),
      m_spObj(*this),
      m_hGotFeatureEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_BmpBuf(kBmpBufferBytes, 0),
      brush_(::CreateSolidBrush(RGB(255, 255, 255))) {
  for (std::size_t i = 0; i < stateBitmaps_.size(); ++i) {
    stateBitmaps_[i] = LoadBitmapResource(kStateBitmapIds[i]);
  }
}

VerifyDlg::~VerifyDlg() { WindowGone(); }

bool VerifyDlg::IsSwipeSensor() const noexcept { return dialogs::IsSwipeSensor(deviceName_); }

std::string VerifyDlg::GetDevSN() const {
  const std::lock_guard lock(const_cast<std::mutex&>(m_FeatureMutex));
  return m_strDevSN;
}

void VerifyDlg::UpdatePostTargets() {
  selfWindow_ = hwnd();
  hostWindow_ = m_hHostWnd;
  HWND popup = nullptr;
  bool whole = false;
  if (m_pCore != nullptr && m_pCore->PopupHost() != nullptr) {
    const int mode = m_pCore->CtrlMode();
    if (mode == VERIFY || mode == VERIFY_POPUP) popup = m_pCore->PopupHost()->hwnd();
    whole = mode == VERIFY_POPUP;
  }
  popupWindow_ = popup;
  keepFourCharacters_ = !whole;
}

void VerifyDlg::PostState(int state) const {
  if (const HWND self = selfWindow_.load()) {
    ::PostMessageW(self, WM_FP_UPDATE_STATE, static_cast<WPARAM>(static_cast<INT_PTR>(state)), 0);
  }
}

BOOL VerifyDlg::OnInitDialog() {
  const HWND self = hwnd();
  ::SetWindowPos(self, nullptr, 85, 80, 351, 241, SWP_NOZORDER | SWP_NOACTIVATE);
  m_ColorLabel.Attach(Item(IDC_VERIFY_STATE_TEXT));
  // A window made again (a popup shown once more) starts without the last one's device flags.
  m_bOpened = false;
  m_bMultiInstance = false;
  m_bFPAPIReady = false;
  m_bGotFeature = false;
  sensorLost_ = false;
  UpdatePostTargets();

  bool laidOut = true;
  if (m_bPopup) {
    m_pShowFinger = std::make_unique<ShowFinger>();
    m_pShowFinger->m_bVerifyView = true;
    laidOut = m_pShowFinger->Create(self);
    m_pShowFinger->DisableFingerButtons();
    if (laidOut) {
      ::SetWindowPos(m_pShowFinger->hwnd(), nullptr, 0, 0, 351, 250, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowItem(self, IDC_VERIFY_STATE_TEXT, false);
    ShowItem(self, IDC_VERIFY_PICTURE, false);
    if (laidOut) ::ShowWindow(m_pShowFinger->hwnd(), SW_SHOW);
  } else {
    PlaceItem(self, IDC_VERIFY_PICTURE, 0, 0, 97, 104);
    PlaceItem(self, IDC_VERIFY_STATE_TEXT, 0, 89, 97, 15);
  }
  if (InitFPAPI() == 0 && laidOut) m_bFPAPIReady = true;
  m_bDevicePresent = true;
  isHadInit = true;
  if (m_AutoOpen) {
    Open();
  } else {
    PostState(-2);
  }
  m_bWndReady = true;
  if (!m_strFingerList.empty()) InitFingerList(m_strFingerList);
  return TRUE;
}

int VerifyDlg::InitFingerList(const std::string& fingers) {
  if (!m_bWndReady) {
    m_strFingerList = fingers;
    return 1;
  }
  if (m_pShowFinger) {
    const std::size_t places = std::min<std::size_t>(fingers.size(), 10);
    for (std::size_t k = 0; k < places; ++k) {
      const int finger = static_cast<int>(k) + 1;
      if (fingers[k] == '1') m_pShowFinger->SetBtnToHave(finger);
      if (fingers[k] == '0') m_pShowFinger->SetBtnToInit(finger);
    }
  }
  if (HasWindow()) ::InvalidateRect(hwnd(), nullptr, TRUE);
  return 1;
}

bool VerifyDlg::SelectDevice(int& code) {
  std::wstring name;
  code = m_spObj.SelectDevice(name);
  deviceName_ = name;
  m_strDevName = AnsiText(name);
  return code >= 0;
}

int VerifyDlg::InitFPAPI() {
  ReleaseFPAPI();
  if (!m_spObj.Create()) {
    ShowMessageBox(hwnd(), LoadText(IDS_SERVER_CREATE_FAILED));
    return 1;
  }
  m_spObj.ReplayCoreData(m_pCore, m_pCtrl);
  int code = 0;
  if (SelectDevice(code)) return 0;
  if (code == -3001) PostState(-4);
  ReportServerError(m_pCtrl, hwnd(), code);
  return code;
}

int VerifyDlg::Open() {
  if (HasWindow()) ::SendMessageW(hwnd(), WM_FP_UPDATE_STATE, kStateInitialising, 0);
  int result = -2003;
  if (m_spObj && !m_bFPAPIReady && HasWindow()) {
    // A sensor plugged in after the last selection: select again before opening.
    int code = 0;
    m_bFPAPIReady = SelectDevice(code);
  }
  if (m_bFPAPIReady && m_spObj) {
    SetDeviceParameters();
    result = m_spObj.Open();
  }
  if (result < 0) {
    ReportServerError(m_pCtrl, hwnd(), result);
    if (result == kSensorInUseElsewhere) m_bMultiInstance = true;
    if (m_bWndReady) PostState(result == kSensorInUseElsewhere ? -3 : -4);
    isHadInit = false;
    return 1;
  }
  m_bDevicePresent = true;
  m_bOpened = true;
  sensorLost_ = false;
  isHadInit = true;
  if (auto serial = KeptDeviceText(m_spObj.DeviceSN())) {
    const std::lock_guard lock(m_FeatureMutex);
    m_strDevSN = std::move(*serial);
  }
  if (auto aid = KeptDeviceText(m_spObj.DeviceAID())) m_strDevAID = std::move(*aid);
  m_bGotFeature = false;
  ++gatherNumber_;
  m_spObj.StartGetFeature();
  PostState(kStateReady);
  return 0;
}

int VerifyDlg::Close() {
  if (m_bOpened && m_spObj) {
    m_spObj.Close();
    m_bOpened = false;
    PostState(kStateReady);
  }
  return 0;
}

void VerifyDlg::SetDeviceParameters() {
  if (!m_spObj) return;
  std::optional<short> minFeatureNum;
  if (m_nFeatureThreshold >= 0) minFeatureNum = m_nFeatureThreshold;
  m_spObj.SendCaptureSettings(
      {m_nImgType, minFeatureNum, m_nCreateSPInfo, m_bPlainOutput, m_bEncFlg});
}

int VerifyDlg::BeginGather() {
  if (m_bWndReady) {
    if (!isHadInit) {
      PostState(-2);
      return -1002;
    }
    if (m_bMultiInstance) {
      PostState(-3);
      return -1003;
    }
    PostState(kStateReady);
  }
  m_bGotFeature = false;
  ++gatherNumber_;
  UpdatePostTargets();
  if (m_spObj && m_bWndReady) {
    m_spObj.StartGetFeature();
    if (m_bOpened) PlayPrompt(IsSwipeSensor() ? L"VerifySwipe.wav" : L"VerifyTouch.wav");
  }
  return 1;
}

int VerifyDlg::EndGather() {
  StopGathering();
  return 0;
}

short VerifyDlg::StopGathering() {
  // The gathering is over: a restart or a notice that it still has queued is dropped.
  ++gatherNumber_;
  const short answer = m_spObj.StopGetFeature();
  ::SetEvent(m_hGotFeatureEvent.get());
  return answer;
}

void VerifyDlg::ReleaseFPAPI() {
  if (!m_spObj) return;
  m_spObj.Release(m_bMultiInstance);
  m_bFPAPIReady = false;
  m_bOpened = false;
}

void VerifyDlg::SetStrategy(const wchar_t* strategy) {
  if (m_spObj) m_spObj.SetStrategy(strategy);
}

void VerifyDlg::FingerPrintState(const std::uint8_t* image, int width, int height, int step,
                                 int state) {
  if (step == -1) return;
  {
    const std::lock_guard lock(m_FeatureMutex);
    m_FeatureInfo.nImgWidth = width;
    m_FeatureInfo.nImgHeight = height;
  }
  if (state != 0) {
    if (const HWND self = selfWindow_.load()) {
      ::PostMessageW(self, WM_FP_BAD_PRESS, gatherNumber_.load(), kBadPressOnPopup);
    }
    std::this_thread::sleep_for(kBadPressPause);
    PostPopupStatus(popupWindow_, 0);
    return;
  }
  PostPopupStatus(popupWindow_, 0);
  const std::size_t pixels = GrayPixelCount(width, height);
  const std::lock_guard lock(m_FeatureMutex);
  // An image that does not fit the buffer is kept nowhere; its feature counts as a bad press.
  // Each image decides for its own feature only, also when that feature never comes.
  const bool kept =
      image != nullptr && BuildGrayBmp(width, height, std::span(image, pixels), m_BmpBuf);
  rejectNextFeature_ = !kept;
  if (!kept) return;
  m_nImgWidth = width;
  m_nImgHeight = height;
  if (m_strDevName == "HXT700") {
    // The server carries 38 bytes after the pixels of every image: this device's serial, or
    // zeros when the driver sent none, which leaves no serial.
    const auto* serial = reinterpret_cast<const char*>(image + pixels);
    m_strDevSN.assign(serial, strnlen(serial, kSerialAfterPixels));
  }
}

void VerifyDlg::FeatureCallback(const std::uint8_t* data, int size, int presses, int features,
                                int type) {
  const HWND self = selfWindow_.load();
  const unsigned gathering = gatherNumber_.load();
  const bool rejected = rejectNextFeature_.exchange(false);
  if (rejected || data == nullptr || size < 0 || size > CFeatureInfo::kCapacity) {
    // Never a cut feature: a bad press, and the capture starts again. The waiting page is let
    // go without a feature.
    if (self != nullptr) {
      ::PostMessageW(self, WM_FP_BAD_PRESS, gathering, 0);
      ::PostMessageW(self, WM_FP_RESTART_CAPTURE, gathering, 0);
    }
    ::SetEvent(m_hGotFeatureEvent.get());
    return;
  }
  PostState(kStateGot);
  const std::lock_guard lock(m_FeatureMutex);
  m_FeatureInfo.Store(std::span(data, static_cast<std::size_t>(size)), type, features, presses);
  m_FeatureInfo.nFingerIndex = 0;
  m_FeatureInfo.bEnrolled = 0;
  if (!m_bGotFeature.exchange(true) && self != nullptr) {
    ::PostMessageW(self, WM_FP_FEATURE_RECEIVED, 1, static_cast<LPARAM>(gathering));
  }
  ::SetEvent(m_hGotFeatureEvent.get());
}

void VerifyDlg::FingerPrintStateOfBae64(bool hasImage, int state) {
  if (state != 0 || !hasImage) return;
  if (const HWND host = hostWindow_.load()) ::PostMessageW(host, WM_FP_GOT_TEMP_IMAGE, 0, 0);
}

void VerifyDlg::OnImageError(long code) {
  const bool imageQuality = IsImageQualityCode(code);
  const int id = ImageErrorTextId(code);
  const bool shorten = imageQuality && keepFourCharacters_;
  if (imageQuality) PlayPrompt(L"BAD_FP_IMAGE.wav");
  if (const HWND self = selfWindow_.load()) {
    ::PostMessageW(self, WM_FP_IMAGE_ERROR, static_cast<WPARAM>(id), shorten ? 1 : 0);
  }
  PostPopupStatus(popupWindow_, id);
  if (imageQuality) return;
  // Any other code ends the capture with the sensor: a waiting page is let go.
  sensorLost_ = true;
  ::SetEvent(m_hGotFeatureEvent.get());
}

void VerifyDlg::ShowImageError(int id, bool firstCharactersOnly) {
  std::wstring text = LoadText(id);
  if (firstCharactersOnly && text.size() > 4) text.resize(4);
  ::SetWindowTextW(m_ColorLabel.hwnd(), text.c_str());
  RedrawAll(hwnd());
}

void VerifyDlg::UpdateState(int state) {
  const StateLook look = LookOf(state, m_bOpened);
  const std::wstring text = LoadText(look.text);
  if (m_bPopup) {
    if (m_pShowFinger) m_pShowFinger->SetStatusText(text, look.text);
  } else {
    SetItemBitmap(hwnd(), IDC_VERIFY_PICTURE, stateBitmaps_[look.bitmap].get());
    PlaceItem(hwnd(), IDC_VERIFY_PICTURE, 0, 0, 97, 104);
    m_ColorLabel.m_crText = look.colour;
    ::SetWindowTextW(m_ColorLabel.hwnd(), text.c_str());
    ShowItem(hwnd(), IDC_VERIFY_STATE_TEXT, true);
  }
  RedrawAll(hwnd());
}

// A bad press of the running gathering is told; one of an ended gathering is dropped.
void VerifyDlg::OnBadPress(unsigned gathering, bool onPopup) {
  if (gathering != gatherNumber_.load()) return;
  PlayPrompt(L"GeneralizeErrorTip.wav");
  PostState(-1);
  // At once, so that the capture thread's clearing after the pause comes after it.
  if (const HWND popup = popupWindow_.load(); popup != nullptr && onPopup) {
    ::SendMessageW(popup, WM_FP_POPUP_STATUS, IDS_BAD_IMAGE, 0);
  }
}

void VerifyDlg::OnFeatureGot(unsigned gathering) {
  if (gathering != gatherNumber_.load()) return;  // a newer gathering runs: leave it be
  EndGather();
  if (m_hHostWnd != nullptr) {
    ::PostMessageW(m_hHostWnd, WM_FP_GOT_FEATURE, 0, 0);
    CallFeatureEventFunc();
  }
}

void VerifyDlg::WindowGone() {
  selfWindow_ = nullptr;
  hostWindow_ = nullptr;
  popupWindow_ = nullptr;
  ReleaseFPAPI();
  m_bWndReady = false;
}

bool VerifyDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_FP_UPDATE_STATE:
      UpdateState(static_cast<int>(static_cast<INT_PTR>(wParam)));
      return true;
    case WM_FP_BAD_PRESS:
      OnBadPress(static_cast<unsigned>(wParam), lParam == kBadPressOnPopup);
      return true;
    case WM_FP_FEATURE_RECEIVED:
      OnFeatureGot(static_cast<unsigned>(lParam));
      return true;
    case WM_FP_RESTART_CAPTURE:
      if (static_cast<unsigned>(wParam) == gatherNumber_.load() && m_bOpened) {
        m_spObj.StartGetFeature();
      }
      return true;
    case WM_FP_IMAGE_ERROR:
      ShowImageError(static_cast<int>(wParam), lParam == 1);
      return true;
    case WM_CTLCOLORDLG:
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    case WM_CTLCOLORSTATIC:
      ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      result = reinterpret_cast<LRESULT>(::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) ==
                                                 IDC_VERIFY_STATE_TEXT
                                             ? ::GetStockObject(NULL_BRUSH)
                                             : brush_.get());
      return true;
    case WM_DESTROY:
      WindowGone();
      return false;
    default:
      return false;
  }
}

bool VerifyDlg::PreTranslateMessage(MSG& message) { return IsEnterOrEscape(message); }

}  // namespace fp::dialogs
