// The core's settings: token, agent information, user id, finger selection and queue, and the
// output options sent to the active dialog's server object.
#include "capture_control/core/public_class.h"

#include "api_server/zarvofpapi.h"
#include "capture_control/core/core_codes.h"
#include "capture_control/core/formats/agent_info.h"
#include "capture_control/core/formats/format_codes.h"
#include "capture_control/core/formats/user_id.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "common/finger_codes.h"
#include "common/text.h"
#include "platform/win32/text_conversion.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace fp::core {
namespace {

constexpr std::size_t kTokenLength = 32;
constexpr std::size_t kFingerString = 10;  // one "0" or "1" per finger
// SetAgentInfo marks the core initialised with this token of its own.
constexpr std::string_view kAgentInfoToken = "20130521093712904817263549018273";
constexpr char kNoFingers[] = "0000000000";
constexpr short kDefaultFeatureNum = 14;
constexpr short kDefaultRegFeaSco = 63;
constexpr int kLabelledPackage = 2;

constexpr char kNoPopupMessage[] = "选用的控件模式不会弹出窗体。";

std::atomic<DWORD> g_dwStartTick{0};

bool IsFingerString(std::string_view text) {
  if (text.size() != kFingerString) return false;
  for (const char c : text)
    if (c != '0' && c != '1') return false;
  return true;
}

// C atoi truncated to 16 bits, as the agent text's numbers are read.
short AgentNumber(const std::string& text) { return static_cast<short>(std::atoi(text.c_str())); }

}  // namespace

int OperationTypeOf(int ctrlType) noexcept {
  switch (ctrlType) {
    case dialogs::REGISTER_POPUP:
    case dialogs::REGISTER:
      return kTypeRegister;
    case dialogs::VERIFY_POPUP:
    case dialogs::VERIFY:
      return kTypeVerify;
    default:
      return kTypeUsbKey;
  }
}

DWORD StartTick() noexcept { return g_dwStartTick.load(); }

void CPublicClass::SetCtrlType(int ctrlType) {
  if (ctrlType != m_nCtrlType) {
    // The other mode's dialogs are about to go; the front end attaches the new ones.
    AttachDialogs(nullptr, nullptr, nullptr);
    m_vecRegFingers.clear();
  }
  m_nCtrlType = ctrlType;
  icType = OperationTypeOf(ctrlType);
  // The key object holds a sensor of its own; another mode's dialogs need it.
  if (ctrlType != USBKEY_DEVICE) m_usbKey.Release();
}

void CPublicClass::AttachDialogs(dialogs::CPopupDlg* popup, dialogs::RegDlg* reg,
                                 dialogs::VerifyDlg* verify) {
  m_pPopupDlg = popup;
  m_pRegDlg = reg;
  m_pVerifyDlg = verify;
}

bool CPublicClass::InPopupMode() const noexcept {
  return m_nCtrlType == dialogs::REGISTER_POPUP || m_nCtrlType == dialogs::VERIFY_POPUP;
}
bool CPublicClass::InVerifyMode() const noexcept {
  return m_nCtrlType == dialogs::VERIFY_POPUP || m_nCtrlType == dialogs::VERIFY;
}
bool CPublicClass::InRegisterMode() const noexcept {
  return m_nCtrlType == dialogs::REGISTER_POPUP || m_nCtrlType == dialogs::REGISTER;
}

IFPAPICtrl* CPublicClass::ActiveServer() const {
  if (icType == kTypeRegister && m_pRegDlg) return m_pRegDlg->ServerObject();
  if (icType == kTypeVerify && m_pVerifyDlg) return m_pVerifyDlg->ServerObject();
  return nullptr;
}

// Through the dialog's connection, which remembers what a capture depends on (the engine).
void CPublicClass::SendToActiveServer(long group, long code, long value) const {
  if (icType == kTypeRegister && m_pRegDlg) m_pRegDlg->m_spObj.SetParameter(group, code, value);
  if (icType == kTypeVerify && m_pVerifyDlg) m_pVerifyDlg->m_spObj.SetParameter(group, code, value);
}

short CPublicClass::InitInstance(std::string_view token) {
  g_dwStartTick = GetTickCount();
  m_strInstanceToken = std::string(token);
  if (token.size() == kTokenLength) {
    if (icType == kTypeRegister && m_pRegDlg) {
      m_pRegDlg->m_pShowFinger->m_bReady = 1;
      m_bInitialized = true;
    } else if (icType == kTypeVerify) {
      m_bInitialized = true;
      if (m_pVerifyDlg) {
        m_pVerifyDlg->isHadInit = true;
        m_pVerifyDlg->BeginGather();
      }
    }
  } else {
    m_bInitialized = false;
  }
  if (m_nCtrlType == USBKEY_DEVICE) {
    const short made = m_usbKey.Recreate();
    if (made != kDone) return made;
  }
  return m_bInitialized ? kAccepted : ERR_NOT_READY;
}

short CPublicClass::SetAgentInfo(std::string_view agentHex) {
  InitInstance(kAgentInfoToken);
  m_nFPVersion = kLabelledPackage;
  CParseAgentInfo agent;
  if (const int parsed = agent.Parse(agentHex); parsed != kAgentInfoParsed)
    return static_cast<short>(parsed);

  m_strTimStm = agent.GetValue("TimStm");
  m_strToken = agent.GetValue("Token");
  if (const std::string user = agent.GetValue("UsrNam"); !user.empty()) SetFPPackInfo(user, 1);
  SetFingerHasEnroll(agent.GetValue("FpIdx"));
  m_nFPVersion = agent.GetValue("PktVer").find("5.0") != std::string::npos ? 2 : 1;
  m_strFpAlgCod = agent.GetValue("FpAlgCod");
  if (m_strFpAlgCod == "1" || m_strFpAlgCod == "11") {
    SetStrategeIn("11");
  } else if (m_strFpAlgCod == "12") {
    SetStrategeIn("12");
  }
  m_export.imgOType = agent.GetValue("ImgOType");
  MakeUpperString(m_export.imgOType);
  m_export.saveType = agent.GetValue("SaveType");
  MakeUpperString(m_export.saveType);
  m_export.imgPath = agent.GetValue("ImgPath");
  m_export.imgType = agent.GetValue("ImgType");
  MakeUpperString(m_export.imgType);
  m_strImgShowFlg = agent.GetValue("ImgShowFlg");

  const short verify = AgentNumber(agent.GetValue("VriFeaNum"));
  m_nVriFeaNum = verify >= 1 && verify <= 100 ? verify : kDefaultFeatureNum;
  if (verify >= 1 && verify <= 100 && icType == kTypeVerify && m_pVerifyDlg)
    m_pVerifyDlg->m_nFeatureThreshold = verify;
  const short enrol = AgentNumber(agent.GetValue("RegFeaNum"));
  m_nRegFeaNum = enrol >= 1 && enrol <= 100 ? enrol : kDefaultFeatureNum;
  if (enrol >= 1 && enrol <= 100 && icType == kTypeRegister && m_pRegDlg)
    m_pRegDlg->m_nFeatureThreshold = enrol;
  const short score = AgentNumber(agent.GetValue("RegFeaSco"));
  m_nRegFeaSco = score >= 1 && score <= 1000 ? score : kDefaultRegFeaSco;
  if (score >= 1 && score <= 1000 && icType == kTypeRegister && m_pRegDlg)
    m_pRegDlg->m_nRegFeaSco = score;
  return kDone;
}

short CPublicClass::SetFPPackInfo(std::string_view userId, short mode) {
  m_nAuthenMode = mode;
  const bool popup = InPopupMode() && m_pPopupDlg;
  // An id with a ";" would shift the items of the packages: it is not kept. Any other id is,
  // also when the popup refuses to show it.
  if (UserIdShiftsItems(userId)) {
    m_strAuthenID.clear();
    if (popup) m_pPopupDlg->m_strUserLabel.clear();
    return ERR_USER_ID_CHAR;
  }
  m_strAuthenID = userId;
  if (!popup) return kDone;
  const std::wstring shown = win32::ToWide(userId, win32::ThreadAnsiCodePage());
  const int checked = CheckShownUserId(shown);
  m_pPopupDlg->m_strUserLabel =
      checked == kUserIdAccepted ? dialogs::LoadText(IDS_POPUP_USER_LABEL) + shown : std::wstring();
  return checked == kUserIdAccepted ? kDone : static_cast<short>(checked);
}

short CPublicClass::SetOperateParam(std::string_view fingers) {
  m_bOperateParamSet = false;
  if (icType == kTypeRegister) {
    if (!m_pRegDlg) return ERR_NOT_READY;
    {
      const std::lock_guard lock(m_pRegDlg->m_FeatureMutex);
      for (dialogs::CFeatureInfo& record : m_pRegDlg->m_FingerInfo) {
        record.bEnrolled = 0;
        record.bHasData = 0;
        record.bChanged = 0;
      }
    }
    if (IsFingerString(fingers)) {
      m_pRegDlg->InitFingerList(std::string(fingers));
    } else if (!fingers.empty()) {
      m_pRegDlg->m_pShowFinger->m_bParamsValid = 0;
      return ERR_NOT_READY;
    }
    m_pRegDlg->m_pShowFinger->m_bParamsValid = 1;
    m_bOperateParamSet = true;
    return kAccepted;
  }
  if (icType == kTypeVerify) {
    if (m_pVerifyDlg) {
      m_pVerifyDlg->InitFingerList(fingers.size() == kFingerString ? std::string(fingers)
                                                                   : std::string(kNoFingers));
      m_bOperateParamSet = true;
    }
    return ERR_VERIFY_FINGERS;
  }
  m_bOperateParamSet = true;
  return ERR_CTRL_TYPE;
}

void CPublicClass::SetFingerHasEnroll(std::string_view codes) {
  std::string fingers = kNoFingers;
  if (!codes.empty() && codes.size() % 2 == 0) {
    for (int index = 0; index < kFingerCount; ++index) {
      if (codes.find(FingerCodeText(index)) != std::string_view::npos)
        fingers[std::size_t(index)] = '1';
    }
  }
  m_strFingerInfo = fingers;
  SetOperateParam(m_strFingerInfo);
}

short CPublicClass::SelectFingerToReg(std::string_view codes) {
  m_bFingerQueueUsed = true;
  for (int index = 0; index < kFingerCount; ++index) {
    if (codes.find(FingerCodeText(index)) != std::string_view::npos)
      m_vecRegFingers.push_back(index + 1);
  }
  SelectNextFingerToReg();
  return kDone;
}

bool CPublicClass::SelectNextFingerToReg() {
  if (!m_pRegDlg || !IsWindow(m_pRegDlg->hwnd())) return false;
  if (m_vecRegFingers.empty() || m_vecRegFingers.front() == 0) return false;
  // Taken off the queue before the dialog runs: selecting may run script that queues again.
  const int finger = m_vecRegFingers.front();
  m_vecRegFingers.erase(m_vecRegFingers.begin());
  SendMessageW(m_pRegDlg->hwnd(), dialogs::WM_FP_SELECT_FINGER, WPARAM(finger), 0);
  return true;
}

void CPublicClass::SetStrategeIn(std::string_view strategy) {
  if (strategy == "11") m_nStrategy = 1;
  if (strategy == "12") m_nStrategy = 2;
  SendToActiveServer(FPPARAM_GROUP_ENGINE, FPPARAM_ARITH_FLAG, m_nStrategy);
}

void CPublicClass::SetFPVersion(short version) {
  m_nFPVersion = version < 0 || version > 2 ? kLabelledPackage : version;
}

void CPublicClass::SetParameter(short encFlg) {
  const bool enciphered = encFlg != 0;
  const long encoding = enciphered ? 1 : OUTPUT_PLAIN;
  if (icType == kTypeRegister && m_pRegDlg && m_pRegDlg->ServerObject()) {
    m_pRegDlg->m_bEncFlg = enciphered;
  } else if (icType == kTypeVerify && m_pVerifyDlg && m_pVerifyDlg->ServerObject()) {
    m_pVerifyDlg->m_bEncFlg = enciphered;
  } else {
    return;
  }
  SendToActiveServer(FPPARAM_GROUP_CAPTURE, FPPARAM_OUTPUT_ENCODING, encoding);
}

void CPublicClass::SetRevertImg(short flag) {
  m_bRevertImg = flag > 0;
  SendToActiveServer(FPPARAM_GROUP_CAPTURE, FPPARAM_EXTRA_FLIP, m_bRevertImg ? 1 : 0);
}

std::string CPublicClass::ShowPopupWindow() {
  // Running the same popup a second time from inside its own loop would reenter it.
  if (m_bPopupShowing || (m_pPopupDlg && m_pPopupDlg->IsRunningModal())) return "OK";
  m_nPopupResult = 0;
  if (!m_pPopupDlg || !InPopupMode()) return kNoPopupMessage;
  m_bPopupShowing = true;
  const INT_PTR result = m_pPopupDlg->DoModal();
  m_bPopupShowing = false;
  m_nPopupResult = result == IDOK ? 0 : 2;
  // The enrolment dialog's window is gone with the popup; its queue is of no further use.
  m_vecRegFingers.clear();
  return "OK";
}

std::string CPublicClass::GetWindowsDirString() const {
  const UINT needed = GetWindowsDirectoryW(nullptr, 0);
  if (needed == 0) return {};
  std::wstring folder(needed + 1, L'\0');
  const UINT written = GetWindowsDirectoryW(folder.data(), needed + 1);
  if (written == 0 || written > needed) return {};
  folder.resize(written);
  return win32::ToNarrow(folder, win32::ThreadAnsiCodePage());
}

std::wstring CPublicClass::AlgorithmCode() const { return win32::ToWide(m_strFpAlgCod, CP_ACP); }

}  // namespace fp::core
