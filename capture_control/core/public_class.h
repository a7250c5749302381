// CPublicClass: the capture core that every front end (ActiveX control, plug-in, flat C API)
// owns one of. It holds the page's capture settings, knows the dialogs its front end made, and
// builds every result text from what they captured.
//
// Thread: the window thread of the page or host, which owns the dialogs. The dialogs' capture
// handlers write their records and images on the server's thread, under each dialog's
// m_FeatureMutex; the core takes that lock whenever it reads them. Texts are narrow, in the
// ANSI code page.
#pragma once

#include <windows.h>
// PlaySound is a macro there; every user of this header sees the member under the same name.
#include <mmsystem.h>

#include "capture_control/core/image_export.h"
#include "capture_control/core/usb_key_operations.h"
#include "capture_control/dialogs/capture_links.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fp::dialogs {
class RegDlg;
class VerifyDlg;
class CPopupDlg;
}  // namespace fp::dialogs

namespace fp::core {

// The presentation modes; the first four are the dialogs' own.
inline constexpr int USBKEY_DEVICE = 4;
// The operation types that go with them.
inline constexpr int kTypeUsbKey = 0;
inline constexpr int kTypeRegister = 1;
inline constexpr int kTypeVerify = 2;

// The operation type of a presentation mode: register, verify or USB key.
int OperationTypeOf(int ctrlType) noexcept;

// The tick count of the last InitInstance in the process; packages count their times from it.
DWORD StartTick() noexcept;

class CPublicClass final : public dialogs::ICaptureCore {
 public:
  CPublicClass() = default;
  CPublicClass(const CPublicClass&) = delete;
  CPublicClass& operator=(const CPublicClass&) = delete;
  ~CPublicClass() = default;

  // --- The front end's wiring ---
  // Sets the mode and its operation type. A change forgets the dialogs (their front end deletes
  // them next and attaches those of the new mode) and drops a left-over enrolment queue; leaving
  // the USB-key mode releases the key object and its sensor.
  void SetCtrlType(int ctrlType);
  int CtrlType() const noexcept { return m_nCtrlType; }
  int GeticType() const noexcept { return icType; }
  // The dialogs of the current mode; not owned. Null for those the mode lacks.
  void AttachDialogs(dialogs::CPopupDlg* popup, dialogs::RegDlg* reg, dialogs::VerifyDlg* verify);
  dialogs::RegDlg* RegDialog() const noexcept { return m_pRegDlg; }
  dialogs::VerifyDlg* VerifyDialog() const noexcept { return m_pVerifyDlg; }

  // --- Settings ---
  short InitInstance(std::string_view token);
  short SetAgentInfo(std::string_view agentHex);
  short SetFPPackInfo(std::string_view userId, short mode);
  short SetOperateParam(std::string_view fingers);
  void SetFingerHasEnroll(std::string_view codes);
  short SelectFingerToReg(std::string_view codes);
  bool SelectNextFingerToReg() override;
  void SetStrategeIn(std::string_view strategy);
  void SetFPVersion(short version);
  void SetParameter(short encFlg);
  void SetRevertImg(short flag);
  std::string ShowPopupWindow();
  std::string GetWindowsDirString() const;

  // --- Results ---
  std::string GetFingerPrintData();
  std::string GetVerData();
  std::string GetIdeData();
  std::string GetFingerPrintImage();
  // With m_bTwoStepFetch the results do not consume the verification capture: the flat C API
  // measures the text, hands it out, and then consumes it with this call. It exports the
  // images, forgets the user id and marks the feature record empty.
  void ConsumeVerifyResult();

  // --- Device and host information, data by index, verification calls ---
  int GetCurrentImageWidth() const;
  int GetCurrentImageHeight() const;
  std::string GetCurrentDevSN() const;
  std::string GetDevTyp() const;
  short GetDevID() const;
  std::string GetDeviceAID() const;
  std::string GetDevSN() const;
  std::string GetHosIP() const;
  std::string GetHosMac() const;
  std::string GetDataByIndex(long index) const;
  short SetDataByIndex(long index, std::wstring_view value);
  int PlaySound(std::string_view fileName) const;
  int Verify(std::string_view feature1, std::string_view feature2, int dataType) const;
  std::string Mor_IdCardFeatureToZarvo(std::string_view base64Template) const;

  // --- Image export and the USB key ---
  void ExportFingerImages() override;
  UsbKeyOperations& UsbKeys() noexcept { return m_usbKey; }

  // --- What the dialogs ask of the core ---
  int CtrlMode() const override { return m_nCtrlType; }
  dialogs::CPopupDlg* PopupHost() const override { return m_pPopupDlg; }
  std::wstring AlgorithmCode() const override;
  std::vector<dialogs::DataByIndexItem> DataByIndexItems() const override;

  // Written directly by the front ends.
  int m_bTwoStepFetch = 0;  // the flat C API measures a result before it fetches it
  bool m_bHexFlg = false;
  bool m_bIBVersion = false;
  bool m_bVerIdeOutput = false;
  bool m_bVerOutput = false;  // 1 verification, 0 identification

  // Read by the front ends.
  bool m_bFingerQueueUsed = false;
  std::string m_strFingerInfo = "0000000000";
  short m_nVriFeaNum = 0, m_nRegFeaNum = 0, m_nRegFeaSco = 0;
  bool m_bPlainOutput = true;
  int m_nFPVersion = 2;
  int m_nStrategy = 0;
  bool m_bRevertImg = false;
  bool m_bInitialized = false;
  bool m_bOperateParamSet = false;
  int m_nPopupResult = 0;
  std::string m_strAuthenID;
  short m_nAuthenMode = 0;
  std::string m_strFpAlgCod = "0";
  std::string m_strTimStm, m_strToken, m_strInstanceToken, m_strImgShowFlg;
  ImageExportSettings m_export;
  std::vector<int> m_vecRegFingers;

 private:
  struct IndexItem {
    long nIndex;
    std::wstring szValue;  // at most 99 characters
  };

  // The server object of the active dialog; null without one.
  IFPAPICtrl* ActiveServer() const;
  void SendToActiveServer(long group, long code, long value) const;
  bool InPopupMode() const noexcept;
  bool InVerifyMode() const noexcept;
  bool InRegisterMode() const noexcept;
  std::string BuildVerifyData();
  std::string BuildRegisterData();
  std::string BuildRegPackage(int version, const std::string& userId, const std::string& hex);
  std::string BuildVerPackage(int version, const std::string& userId,
                              std::span<const std::uint8_t> feature, int width, int height);

  int m_nCtrlType = 1;  // VERIFY_POPUP
  int icType = kTypeVerify;
  dialogs::CPopupDlg* m_pPopupDlg = nullptr;
  dialogs::RegDlg* m_pRegDlg = nullptr;
  dialogs::VerifyDlg* m_pVerifyDlg = nullptr;
  std::vector<IndexItem> m_vecIndexData;
  bool m_bPopupShowing = false;
  UsbKeyOperations m_usbKey;
};

}  // namespace fp::core
