// The result texts: the finger data block of an enrolment, the verification forms, the result
// packages and the captured images.
#include "capture_control/core/core_codes.h"
#include "capture_control/core/formats/finger_data_block.h"
#include "capture_control/core/formats/package_fingers.h"
#include "capture_control/core/formats/result_package.h"
#include "capture_control/core/formats/verification_text.h"
#include "capture_control/core/host_info.h"
#include "capture_control/core/public_class.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "common/base64.h"
#include "common/hex.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace fp::core {
namespace {

constexpr int kPlainForm = 0;
constexpr int kClientPack = 1;

std::string CodeText(int code) { return std::to_string(code); }

std::string ImageSize(int width, int height) {
  std::string text = "W";
  text += std::to_string(width);
  text += 'H';
  text += std::to_string(height);
  return text;
}

std::uint32_t SecondsSinceInit() { return (GetTickCount() - StartTick()) / 1000u; }

// A package with the host's details filled in.
CVersion_steady NewPackage() {
  CVersion_steady package;
  const HostAddress host = FindHostAddress();
  package.m_strHosIP = host.ip;
  package.m_strHosMAC = host.mac;
  package.m_strHostName = HostName();
  return package;
}

// The bytes of an image buffer that a BMP of the size holds, never more than the buffer.
std::span<const std::uint8_t> BmpBytes(const std::vector<std::uint8_t>& buffer, int width,
                                       int height) {
  const std::size_t size =
      std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) + kBmpHeaderSize;
  return std::span(buffer).first(std::min(size, buffer.size()));
}

}  // namespace

std::string CPublicClass::GetFingerPrintData() {
  if (InPopupMode() && m_nPopupResult != 0) return CodeText(m_nPopupResult);
  if (!m_pRegDlg && !m_pVerifyDlg) return CodeText(ERR_NOT_READY);
  if (!m_bInitialized) return CodeText(ERR_NOT_INITIALIZED);
  if (!m_bOperateParamSet) return CodeText(ERR_NOT_READY);
  if (icType == kTypeRegister) {
    if (!m_pRegDlg) return CodeText(ERR_NOT_READY);
    return m_pRegDlg->m_bDeviceReady ? BuildRegisterData() : CodeText(ERR_NOT_OPENED);
  }
  if (!m_pVerifyDlg) return CodeText(ERR_NOT_READY);
  if (!m_pVerifyDlg->m_bDevicePresent) return CodeText(ERR_NOT_OPENED);
  if (m_pVerifyDlg->m_bGotFeature) return BuildVerifyData();
  return CodeText(icType == kTypeVerify ? ERR_NO_FEATURE : ERR_NO_FEATURE_OTHER_TYPE);
}

std::string CPublicClass::GetVerData() {
  m_bVerIdeOutput = true;
  m_bVerOutput = true;
  m_nFPVersion = 2;
  return GetFingerPrintData();
}

std::string CPublicClass::GetIdeData() {
  m_nFPVersion = 2;
  SetFPPackInfo("", 0);
  m_bVerIdeOutput = true;
  m_bVerOutput = false;
  return GetFingerPrintData();
}

void CPublicClass::ConsumeVerifyResult() {
  if (!m_pVerifyDlg) return;
  ExportFingerImages();
  m_strAuthenID.clear();
  const std::lock_guard lock(m_pVerifyDlg->m_FeatureMutex);
  m_pVerifyDlg->m_FeatureInfo.bHasData = 0;
}

std::string CPublicClass::BuildVerifyData() {
  const std::string userId = m_strAuthenID;
  if (!m_pVerifyDlg) return CodeText(ERR_VERIFY_NO_DIALOG);
  std::vector<std::uint8_t> feature;
  int width = 0, height = 0;
  {
    const std::lock_guard lock(m_pVerifyDlg->m_FeatureMutex);
    const dialogs::CFeatureInfo& record = m_pVerifyDlg->m_FeatureInfo;
    if (record.bHasData == 0) return CodeText(ERR_VERIFY_NO_DATA);
    // A length the record could not hold is cut to its buffer, never read past it.
    const auto length =
        std::size_t(std::clamp(record.nDataLen, 0, dialogs::CFeatureInfo::kCapacity));
    feature.assign(record.pData.begin(), record.pData.begin() + std::ptrdiff_t(length));
    width = record.nImgWidth;
    height = record.nImgHeight;
  }
  // The flat C API measures a result before it fetches it and consumes it itself.
  if (!m_bTwoStepFetch) ConsumeVerifyResult();

  if (m_nFPVersion != kPlainForm) {
    return BuildVerPackage(m_nFPVersion, userId, feature, width, height);
  }
  if (m_bHexFlg) return HexEncode(feature);
  return m_bIBVersion ? IbVerificationText(userId, feature) : PlainVerificationText(feature);
}

std::string CPublicClass::BuildRegisterData() {
  if (!m_pRegDlg) return {};
  std::vector<std::uint8_t> block;
  {
    const std::lock_guard lock(m_pRegDlg->m_FeatureMutex);
    std::array<EnrolmentFingerSlot, kFingerCount> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const dialogs::CFeatureInfo& record = m_pRegDlg->m_FingerInfo[i];
      slots[i] = {record.bChanged != 0, record.bEnrolled != 0, record.bHasData != 0,
                  record.nDataLen, record.pData};
    }
    block = BuildFingerDataBlock(slots);
  }
  if (block.empty()) return CodeText(ERR_NO_FINGER_DATA);
  if (m_nFPVersion != kPlainForm) {
    return BuildRegPackage(m_nFPVersion, m_strAuthenID, HexEncode(block));
  }
  return m_bHexFlg ? HexEncode(block) : Base64Encode(block);
}

std::string CPublicClass::BuildRegPackage(int version, const std::string& userId,
                                          const std::string& hexBlock) {
  if (!m_pRegDlg) return {};
  std::vector<Finger_CurVersion> fingers = RegistrationFingers(hexBlock);
  if (fingers.empty()) return {};
  CVersion_steady package = NewPackage();
  package.m_strOpeTyp = "REG";
  package.m_strTmpTyp = ImageSize(m_pRegDlg->m_nImgWidth, m_pRegDlg->m_nImgHeight);
  package.m_strDevTyp = m_pRegDlg->GetDevName();
  package.m_strDevFlg = m_pRegDlg->GetDevAID();
  package.m_strDevSn = m_pRegDlg->GetDevSN();
  package.m_strUsrNam = userId;
  package.SetFingerList(std::move(fingers));
  if (version == kClientPack) return package.WriteClientpack();
  package.m_strTimStm = m_strTimStm;
  package.m_strToken = m_strToken;
  package.m_bRegPackage = true;
  return package.BuildLabelPackage(SecondsSinceInit());
}

std::string CPublicClass::BuildVerPackage(int version, const std::string& userId,
                                          std::span<const std::uint8_t> feature, int width,
                                          int height) {
  if (!m_pVerifyDlg) return {};
  CVersion_steady package = NewPackage();
  const char* byUserId = userId.empty() ? "IDE" : "VER";
  package.m_strTmpTyp = ImageSize(width, height);
  package.m_strDevTyp = m_pVerifyDlg->GetDevName();
  package.m_strDevFlg = m_pVerifyDlg->GetDevAID();
  package.m_strDevSn = m_pVerifyDlg->GetDevSN();
  package.m_strUsrNam = userId;
  package.SetFingerList({VerificationFinger(feature)});
  if (version == kClientPack) {
    package.m_strOpeTyp = byUserId;
    return package.WriteClientpack();
  }
  package.m_strOpeTyp = m_bVerIdeOutput ? (m_bVerOutput ? "VER" : "IDE") : byUserId;
  package.m_strTimStm = m_strTimStm;
  package.m_strToken = m_strToken;
  package.m_bRegPackage = false;
  package.m_bVerIdeOutput = m_bVerIdeOutput;
  package.m_bVerOutput = m_bVerOutput;
  return package.BuildLabelPackage(SecondsSinceInit());
}

std::string CPublicClass::GetFingerPrintImage() {
  std::string text;
  if (InRegisterMode() && m_pRegDlg) {
    const int width = m_pRegDlg->m_nImgWidth, height = m_pRegDlg->m_nImgHeight;
    for (std::size_t i = 0; i < m_pRegDlg->m_ComboBmp.size(); ++i) {
      if (i > 0) text += ';';
      text += Base64Encode(BmpBytes(m_pRegDlg->m_ComboBmp[i], width, height));
    }
  } else if (InVerifyMode() && m_pVerifyDlg) {
    const std::lock_guard lock(m_pVerifyDlg->m_FeatureMutex);
    text = Base64Encode(
        BmpBytes(m_pVerifyDlg->m_BmpBuf, m_pVerifyDlg->m_nImgWidth, m_pVerifyDlg->m_nImgHeight));
  }
  return text;
}

}  // namespace fp::core
