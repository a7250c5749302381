// Device and host information, the values kept by data index, the verification calls and the
// image export: most of them pass through to the active dialog's server object.
#include "capture_control/core/core_codes.h"
#include "capture_control/core/formats/id_card_template.h"
#include "capture_control/core/host_info.h"
#include "capture_control/core/play_sound.h"
#include "capture_control/core/public_class.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/text_conversion.h"

#include <algorithm>
#include <mutex>

namespace fp::core {
namespace {

constexpr long kPlainOutputIndex = 1058;
constexpr long kFirstKeptIndex = 1;
constexpr long kLastKeptIndex = 99;
constexpr std::size_t kMaxKeptValue = 99;  // characters
constexpr int kBase64Data = 1;
constexpr int kHexData = 2;

// A server text, narrowed in the system's ANSI code page; null reads as empty.
std::string TakeText(BSTR text) {
  const com::UniqueBstr owner = com::UniqueBstr::Adopt(text);
  if (!text) return {};
  return win32::ToNarrow(std::wstring_view(text, SysStringLen(text)), CP_ACP);
}

com::UniqueBstr WideBstr(std::string_view text) {
  return com::UniqueBstr(win32::ToWide(text, CP_ACP));
}

}  // namespace

int CPublicClass::GetCurrentImageWidth() const {
  if (m_pRegDlg) return static_cast<std::uint16_t>(m_pRegDlg->m_nImgWidth);
  if (m_pVerifyDlg) return static_cast<std::uint16_t>(m_pVerifyDlg->m_nImgWidth);
  return -1;
}

int CPublicClass::GetCurrentImageHeight() const {
  if (m_pRegDlg) return static_cast<std::uint16_t>(m_pRegDlg->m_nImgHeight);
  if (m_pVerifyDlg) return static_cast<std::uint16_t>(m_pVerifyDlg->m_nImgHeight);
  return -1;
}

std::string CPublicClass::GetCurrentDevSN() const {
  if (icType == kTypeVerify && m_pVerifyDlg) return m_pVerifyDlg->GetDevSN();
  if (icType == kTypeRegister && m_pRegDlg) return m_pRegDlg->GetDevSN();
  return {};
}

std::string CPublicClass::GetDevTyp() const {
  IFPAPICtrl* server = ActiveServer();
  if (!server) return {};
  SHORT code = 0;
  server->GetDeviceCode(&code);
  BSTR name = nullptr;
  server->GetDeviceName(code, &name);
  return TakeText(name);
}

short CPublicClass::GetDevID() const {
  IFPAPICtrl* server = ActiveServer();
  if (!server) return 0;
  SHORT code = 0;
  server->GetDeviceCode(&code);
  return code;
}

std::string CPublicClass::GetDeviceAID() const {
  IFPAPICtrl* server = ActiveServer();
  if (!server) return {};
  BSTR aid = nullptr;
  server->GetDeviceAID(&aid);
  return TakeText(aid);
}

std::string CPublicClass::GetDevSN() const {
  IFPAPICtrl* server = ActiveServer();
  if (!server) return {};
  BSTR serial = nullptr;
  server->GetDeviceSN(&serial);
  const com::UniqueBstr owner = com::UniqueBstr::Adopt(serial);
  std::wstring text = serial ? std::wstring(serial, SysStringLen(serial)) : std::wstring();
  for (const wchar_t brace : {L'{', L'}'}) {
    if (const std::size_t at = text.find(brace); at != std::wstring::npos) text.erase(at, 1);
  }
  return win32::ToNarrow(text, CP_ACP);
}

std::string CPublicClass::GetHosIP() const { return FindHostAddress().ip; }

std::string CPublicClass::GetHosMac() const { return FindHostAddress().mac; }

std::string CPublicClass::GetDataByIndex(long index) const {
  IFPAPICtrl* server = ActiveServer();
  if (!server) return {};
  BSTR value = nullptr;
  server->GetDataByIndex(index, &value);
  return TakeText(value);
}

short CPublicClass::SetDataByIndex(long index, std::wstring_view value) {
  if (index == kPlainOutputIndex) {
    m_bPlainOutput = value == L"1";
    if (icType == kTypeRegister && m_pRegDlg) m_pRegDlg->m_bPlainOutput = m_bPlainOutput;
    if (icType == kTypeVerify && m_pVerifyDlg) m_pVerifyDlg->m_bPlainOutput = m_bPlainOutput;
    return kDone;
  }
  if (index == 0) {
    m_vecIndexData.clear();
    return kDone;
  }
  if (index >= kFirstKeptIndex && index <= kLastKeptIndex) {
    const std::wstring_view kept = value.substr(0, std::min(value.size(), kMaxKeptValue));
    m_vecIndexData.push_back({index, std::wstring(kept.substr(0, kept.find(L'\0')))});
    return kDone;
  }
  IFPAPICtrl* server = ActiveServer();
  if (!server) return kDone;
  com::UniqueBstr text(value);
  return static_cast<short>(server->SetDataByIndex(index, text.get()) & 0xFFFF);
}

std::vector<dialogs::DataByIndexItem> CPublicClass::DataByIndexItems() const {
  std::vector<dialogs::DataByIndexItem> items;
  for (const IndexItem& item : m_vecIndexData) items.push_back({item.nIndex, item.szValue});
  return items;
}

int CPublicClass::PlaySound(std::string_view fileName) const {
  return PlayWaveFile(fileName) ? 1 : 0;
}

int CPublicClass::Verify(std::string_view feature1, std::string_view feature2, int dataType) const {
  IFPAPICtrl* server = m_pVerifyDlg ? m_pVerifyDlg->ServerObject() : nullptr;
  if (!server || (dataType != kBase64Data && dataType != kHexData)) return ERR_VERIFY_TYPE;
  const com::UniqueBstr first = WideBstr(feature1);
  const com::UniqueBstr second = WideBstr(feature2);
  SHORT similarity = 0;
  if (dataType == kBase64Data) {
    server->VerifyWithBase64String(first.get(), second.get(), &similarity);
  } else {
    server->VerifyWithHexString(first.get(), second.get(), &similarity);
  }
  return similarity;
}

std::string CPublicClass::Mor_IdCardFeatureToZarvo(std::string_view base64Template) const {
  return ConvertIdCardText(base64Template);
}

void CPublicClass::ExportFingerImages() {
  ImageExportRequest request;
  request.userId = m_strAuthenID;
  VerificationImage verification;
  std::vector<std::uint8_t> verifyBmp;
  if (m_pVerifyDlg && InVerifyMode()) {
    // A copy, so that the capture thread can store the next image meanwhile.
    const std::lock_guard lock(m_pVerifyDlg->m_FeatureMutex);
    verifyBmp = m_pVerifyDlg->m_BmpBuf;
    verification = {verifyBmp, m_pVerifyDlg->m_nImgWidth, m_pVerifyDlg->m_nImgHeight};
    request.verification = &verification;
  }
  EnrolmentImages enrolment;
  if (m_pRegDlg && InRegisterMode()) {
    // The combination images are built on this thread.
    for (std::size_t i = 0; i < enrolment.bmps.size(); ++i)
      enrolment.bmps[i] = m_pRegDlg->m_ComboBmp[i];
    // The finger the template was filed under, not one chosen since its capture started.
    enrolment.fingerCode = m_pRegDlg->TemplateFinger();
    enrolment.width = m_pRegDlg->m_nImgWidth;
    enrolment.height = m_pRegDlg->m_nImgHeight;
    request.enrolment = &enrolment;
  }
  core::ExportFingerImages(m_export, request);
}

}  // namespace fp::core
