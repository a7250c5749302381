// The enrolment dialog: hosts the finger selection panel and the press panel, owns a server
// object of its own, keeps one record per finger and the images of the presses, and tells its
// host window when a finger's template is ready. Its calls run on the window thread; the server's
// events arrive on the capture thread, whose handlers only store and post.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capture_control/dialogs/capture_links.h"
#include "capture_control/dialogs/feature_info.h"
#include "capture_control/dialogs/fpapi_connection.h"
#include "capture_control/dialogs/gather_finger.h"
#include "capture_control/dialogs/show_finger.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {

class RegDlg final : public ui::Dialog, public ServerEvents {
 public:
  explicit RegDlg(ICaptureControl* control);
  ~RegDlg() override;

  // A ten-character finger-flag text; kept until the window is ready. Returns 1.
  int InitFingerList(const std::string& fingers);
  // Applies a kept finger list once, and paints every finger from its record.
  void ApplyKeptFingerList();
  int Open();
  int Close();
  int SetDeviceParameters();
  void ReleaseFPAPI();
  void SetStrategy(const wchar_t* strategy);
  std::string GetDevSN() const { return m_strDevSN; }
  std::string GetDevAID() const { return m_strDevAID; }
  std::string GetDevName() const { return m_strDevName; }
  bool IsSwipeSensor() const noexcept;
  // The finger code 1 to 10 whose capture runs; 0 when none runs.
  int CapturingFinger() const noexcept { return capturing_ ? boundFinger_ : 0; }
  // The finger code 1 to 10 whose template was filed last, which its exported images name; 0
  // before the first. m_nCurFinger may have moved on since that capture started.
  int TemplateFinger() const noexcept { return templateFinger_; }
  IFPAPICtrl* ServerObject() const noexcept { return m_spObj.get(); }

  // Server events, on the capture thread.
  void FingerPrintState(const std::uint8_t* image, int width, int height, int step,
                        int state) override;
  void TemplateCallback(const std::uint8_t* data, int size, int presses, int features,
                        int type) override;
  void FingerPrintStateOfBae64(bool, int) override {}
  void TemplateComboCallBack(long combo) override;
  void OnImageError(long code) override;

  bool m_AutoOpen = true;
  short m_nImgType = 0;
  short m_nFeatureThreshold = 14;
  short m_nCreateSPInfo = 1;
  short m_nRegFeaSco = 63;
  bool m_bEncFlg = false;
  bool m_bPlainOutput = true;
  ICaptureCore* m_pCore = nullptr;
  ICaptureControl* m_pCtrl;
  HWND m_ParMsghWnd = nullptr;
  FpapiConnection m_spObj;
  std::unique_ptr<ShowFinger> m_pShowFinger;
  std::unique_ptr<GatherFinger> m_pGatherFinger;

  bool m_bWndReady = false;
  bool m_bFPAPIReady = false;
  bool m_bOpened = false;
  bool m_bDeviceReady = false;
  bool m_bMultiInstance = false;
  int m_nCurFinger = 0;
  std::array<CFeatureInfo, 10> m_FingerInfo;  // finger n uses element n - 1
  std::mutex m_FeatureMutex;                  // guards m_FingerInfo and the pending template
  std::array<std::vector<std::uint8_t>, 6> m_StepBmp;   // BMP of press n in element n - 1
  std::array<std::vector<std::uint8_t>, 3> m_ComboBmp;  // the presses of the last template
  std::atomic<int> m_nComboNumber{0};
  std::atomic<int> m_nImgWidth{0};
  std::atomic<int> m_nImgHeight{0};
  std::atomic<int> m_nBadImageCount{0};
  std::string m_strDevName;
  std::string m_strDevSN;
  std::string m_strDevAID;
  std::string m_strFingerList;

 private:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool PreTranslateMessage(MSG& message) override;
  int InitFPAPI();
  bool SelectDevice(int& code);
  void ApplyFingerList(const std::string& fingers);
  void RefreshFingerLook(int finger);
  int SelectFinger(int finger);
  void StartCapture(int finger);
  // True while capture number `capture` runs: what an ended capture still posts is dropped.
  bool IsRunningCapture(unsigned capture) const;
  void OnCapturePress(int press, bool good);
  void OnStopTemplate(LPARAM templateArrived);
  void OnUpdateState(int code);
  void StartGetTemplateMsg(unsigned capture, bool accepted);
  void BuildComboImages();
  void OnShowString(int id);
  void UpdatePostTargets();
  void WindowGone();
  bool InPopupMode() const;
  void ShowPanels(bool selection);

  std::wstring deviceName_;
  bool fingerListPending_ = false;
  // The capture that runs: its number grows with every start, so that what an earlier capture
  // still delivers is dropped; its finger is bound when it starts.
  std::atomic<unsigned> captureNumber_{0};
  int boundFinger_ = 0;
  bool capturing_ = false;
  int templateFinger_ = 0;
  CFeatureInfo pendingTemplate_;  // the template of the last TemplateCallback, under the mutex
  std::atomic<int> pendingCombo_{0};
  std::atomic<HWND> selfWindow_{nullptr};
  std::atomic<HWND> pressWindow_{nullptr};
  std::atomic<HWND> popupWindow_{nullptr};
  ui::UniqueBrush brush_;
};

}  // namespace fp::dialogs
