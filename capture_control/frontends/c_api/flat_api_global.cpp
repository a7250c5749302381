#include "capture_control/frontends/c_api/flat_api_global.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/frontends/default_token.h"
#include "common/text.h"

namespace fp::c_api {
namespace {

// A result text this short is one of the core's failure codes ("-303", "-3221").
constexpr std::size_t kLongestFailure = 10;
constexpr int kNoResult = -501;
constexpr int kNoCore = -1;

bool IsPopupMode(int mode) noexcept {
  return mode == dialogs::REGISTER_POPUP || mode == dialogs::VERIFY_POPUP;
}

int ModeOf(int type) noexcept {
  switch (type) {
    case 0:
      return dialogs::REGISTER_POPUP;
    case 2:
      return dialogs::REGISTER;
    case 3:
      return dialogs::VERIFY;
    default:
      return dialogs::VERIFY_POPUP;
  }
}

// Keeps the library loaded until the process ends: once dialogs exist, windows and the sensor's
// capture thread run its code, and tearing them down at unload would wait for that thread under
// the loader lock.
void PinLibrary() noexcept {
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&PinLibrary), &self);
}

void Append(std::vector<std::uint8_t>& bytes, std::uintptr_t value) {
  for (std::size_t i = 0; i < sizeof value; ++i)
    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendRecord(std::vector<std::uint8_t>& bytes, const dialogs::CFeatureInfo& record) {
  for (const int value : {record.bHasData, record.bChanged, record.bEnrolled, record.nDataLen,
                          record.nImgWidth, record.nImgHeight})
    Append(bytes, static_cast<std::uintptr_t>(static_cast<unsigned>(value)));
  const auto data = record.Data();
  bytes.insert(bytes.end(), data.begin(), data.end());
}

}  // namespace

CInitMorvaneDllGlobal::CInitMorvaneDllGlobal() : token_(frontends::kDefaultToken) {
  const HRESULT com = ::CoInitialize(nullptr);
  comInitialised_ = SUCCEEDED(com);
  comThread_ = ::GetCurrentThreadId();
  mutex_.reset(::CreateMutexW(nullptr, FALSE, L"Check_Morvane_ocx_1"));
  try {
    auto core = std::make_unique<core::CPublicClass>();
    dialogs_ = std::make_unique<frontends::DialogOwner>(*core);
    core_ = std::move(core);
  } catch (const std::bad_alloc&) {
    dialogs_.reset();
  }
}

CInitMorvaneDllGlobal::~CInitMorvaneDllGlobal() {
  dialogs_.reset();
  core_.reset();
  mutex_.reset();
  if (comInitialised_ && ::GetCurrentThreadId() == comThread_) ::CoUninitialize();
}

void CInitMorvaneDllGlobal::AbandonForProcessExit() noexcept {
  if (dialogs_) dialogs_->Abandon();
  (void)dialogs_.release();
  (void)core_.release();
  comInitialised_ = false;
}

HWND CInitMorvaneDllGlobal::SetWindowHwnd(HWND window) noexcept {
  hostWindow_ = window;
  return window;
}

int CInitMorvaneDllGlobal::SetCtrlType(int type) {
  if (!core_) return kNoCore;
  core_->SetCtrlType(ModeOf(type));
  return 0;
}

short CInitMorvaneDllGlobal::SetAgentInfo(std::string_view agentInfo) {
  if (!core_) return kNoCore;
  SetUpDialogs();
  return core_->SetAgentInfo(agentInfo);
}

void CInitMorvaneDllGlobal::SetUpDialogs() {
  measured_.reset();
  core_->m_bTwoStepFetch = 1;
  dialogs::SetMediaFolderUnder(core_->GetWindowsDirString());

  const int mode = core_->CtrlType();
  frontends::DialogSettings settings;
  settings.parent = hostWindow_;
  if (IsPopupMode(mode)) {
    settings.popupTakesResults = true;
  } else {
    settings.resultWindow = hostWindow_;
    RECT client{};
    if (hostWindow_ != nullptr && ::GetClientRect(hostWindow_, &client))
      settings.childRect = client;
  }
  dialogs_->Build(settings);
  PinLibrary();

  if (dialogs::RegDlg* reg = dialogs_->regDlg()) {
    if (mode == dialogs::REGISTER_POPUP) {
      reg->m_pShowFinger->m_bReady = 1;
    } else {
      dialogs_->ShowSelectionHint();
    }
    reg->m_pShowFinger->m_bParamsValid = 1;
    reg->InitFingerList(fingerFlags_);
  }
  AttachDialogs();
}

void CInitMorvaneDllGlobal::AttachDialogs() {
  dialogs_->ApplyDeviceSettings({imgType_, featureNumThreshold_, createSPInfo_, {}});
  dialogs_->ShowSelectionHint();
  // The core starts the capture when it accepts a token, not the set-up.
  if (dialogs::VerifyDlg* verify = dialogs_->verifyDlg()) verify->isHadInit = true;
  if (!core_->m_bInitialized) core_->InitInstance(token_);
  core_->SetOperateParam(core_->m_strFingerInfo);
}

short CInitMorvaneDllGlobal::SelectFingerToReg(std::string_view codes) {
  if (!core_) return kNoCore;
  if (core_->GeticType() != core::kTypeRegister) return kNoCore;
  return core_->SelectFingerToReg(codes);
}

int CInitMorvaneDllGlobal::ShowPopupWindow() {
  if (!core_) return kNoCore;
  const std::string answer = core_->ShowPopupWindow();
  return IsAllDigits(answer) ? std::atoi(answer.c_str()) : 0;
}

bool CInitMorvaneDllGlobal::VerifyMode() const noexcept {
  return core_->GeticType() == core::kTypeVerify;
}

// What the result of the mode was built from: the active dialog and its records. A new capture
// changes it.
std::vector<std::uint8_t> CInitMorvaneDllGlobal::CaptureSnapshot() const {
  std::vector<std::uint8_t> bytes;
  if (dialogs::VerifyDlg* verify = core_->VerifyDialog()) {
    Append(bytes, reinterpret_cast<std::uintptr_t>(verify));
    const std::lock_guard lock(verify->m_FeatureMutex);
    AppendRecord(bytes, verify->m_FeatureInfo);
  }
  if (dialogs::RegDlg* reg = core_->RegDialog()) {
    Append(bytes, reinterpret_cast<std::uintptr_t>(reg));
    const std::lock_guard lock(reg->m_FeatureMutex);
    for (const dialogs::CFeatureInfo& record : reg->m_FingerInfo) AppendRecord(bytes, record);
  }
  return bytes;
}

// Builds the result without using the capture up; empty when the core answers a failure code.
std::optional<std::string> CInitMorvaneDllGlobal::BuildResult(ResultKind kind) {
  switch (kind) {
    case ResultKind::Ordinary:
      core_->m_bVerIdeOutput = false;
      break;
    case ResultKind::Verification:
      core_->m_bVerIdeOutput = true;
      core_->m_bVerOutput = true;
      break;
    case ResultKind::Identification:
      core_->m_bVerIdeOutput = true;
      core_->m_bVerOutput = false;
      core_->SetFPPackInfo("", 0);
      break;
  }
  std::vector<std::uint8_t> capture = CaptureSnapshot();
  if (measured_ && measured_->kind == kind && measured_->capture == capture) return measured_->text;
  std::string text = core_->GetFingerPrintData();
  if (text.size() <= kLongestFailure) {
    measured_.reset();
    return std::nullopt;
  }
  measured_ = Measured{kind, std::move(capture), text};
  return text;
}

int CInitMorvaneDllGlobal::ResultLength(ResultKind kind) {
  if (!core_) return kNoCore;
  const std::optional<std::string> text = BuildResult(kind);
  if (!text) return 0;
  const int length = static_cast<int>(text->size());
  return kind == ResultKind::Identification ? length + 1 : length;
}

int CInitMorvaneDllGlobal::CopyResult(ResultKind kind, char* buffer, int size) {
  if (!core_) return kNoCore;
  if (buffer == nullptr || size < 1) return kNoResult;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  const std::optional<std::string> text = BuildResult(kind);
  if (!text || text->size() + 1 > static_cast<std::size_t>(size)) return kNoResult;
  std::memcpy(buffer, text->c_str(), text->size() + 1);
  measured_.reset();
  if (VerifyMode()) core_->ConsumeVerifyResult();
  return 0;
}

namespace {
// Built when the library is loaded, before any export can run.
std::unique_ptr<CInitMorvaneDllGlobal> MakeGlobal() noexcept {
  try {
    return std::make_unique<CInitMorvaneDllGlobal>();
  } catch (...) {
    return nullptr;
  }
}
std::unique_ptr<CInitMorvaneDllGlobal> g_global = MakeGlobal();
}  // namespace

CInitMorvaneDllGlobal* Global() noexcept { return g_global.get(); }

void EndGlobal(bool processEnding) noexcept {
  if (!g_global) return;
  if (processEnding) {
    g_global->AbandonForProcessExit();
    (void)g_global.release();
  } else {
    g_global.reset();
  }
}

}  // namespace fp::c_api
