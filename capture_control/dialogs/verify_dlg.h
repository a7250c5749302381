// The verification dialog: owns a server object of its own, runs one feature capture at a time,
// keeps the last feature and the last good image, shows the capture state and tells its host
// window when a feature is ready. Its calls run on the window thread; the server's events arrive
// on the capture thread, whose handlers only store, signal and post, since the window thread may
// be blocked waiting for the feature.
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
#include "capture_control/dialogs/color_static.h"
#include "capture_control/dialogs/feature_info.h"
#include "capture_control/dialogs/fpapi_connection.h"
#include "capture_control/dialogs/show_finger.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi_owners.h"
#include "platform/win32/unique_resource.h"

namespace fp::dialogs {

class VerifyDlg final : public ui::Dialog, public ServerEvents {
 public:
  explicit VerifyDlg(ICaptureControl* control);
  ~VerifyDlg() override;

  int InitFingerList(const std::string& fingers);
  int Open();
  int Close();
  void SetDeviceParameters();
  int BeginGather();
  int EndGather();
  // Stops the feature capture and lets a waiting StartGetImg go; the server's answer.
  short StopGathering();
  void ReleaseFPAPI();
  void SetStrategy(const wchar_t* strategy);
  std::string GetDevSN() const;
  std::string GetDevAID() const { return m_strDevAID; }
  std::string GetDevName() const { return m_strDevName; }
  bool IsSwipeSensor() const noexcept;
  IFPAPICtrl* ServerObject() const noexcept { return m_spObj.get(); }
  // The sensor was removed, failed or taken by another opening since it was last opened: no
  // feature can come until the next open.
  bool SensorLost() const noexcept { return sensorLost_; }

  // Server events, on the capture thread. OnImageError is also called by the control's
  // device-removal handling on the window thread, and by the server's device guard thread when
  // another opening takes the sensor.
  void FingerPrintState(const std::uint8_t* image, int width, int height, int step,
                        int state) override;
  void FeatureCallback(const std::uint8_t* data, int size, int presses, int features,
                       int type) override;
  void FingerPrintStateOfBae64(bool hasImage, int state) override;
  void OnImageError(long code) override;

  bool m_AutoOpen = true;
  short m_nImgType = 0;
  short m_nFeatureThreshold = 7;
  short m_nCreateSPInfo = 1;
  bool m_bEncFlg = false;
  bool m_bPlainOutput = true;
  bool m_bPopup = false;
  HWND m_hHostWnd = nullptr;
  ICaptureCore* m_pCore = nullptr;
  ICaptureControl* m_pCtrl;
  FpapiConnection m_spObj;
  bool isHadInit = false;
  bool m_bWndReady = false;
  bool m_bFPAPIReady = false;
  bool m_bDevicePresent = false;
  bool m_bOpened = false;
  bool m_bMultiInstance = false;
  std::atomic<bool> m_bGotFeature{false};
  win32::UniqueHandle m_hGotFeatureEvent;  // auto-reset
  CFeatureInfo m_FeatureInfo;
  std::mutex m_FeatureMutex;  // guards m_FeatureInfo, m_BmpBuf and the serial
  std::vector<std::uint8_t> m_BmpBuf;
  std::atomic<int> m_nImgWidth{0};
  std::atomic<int> m_nImgHeight{0};
  std::string m_strDevName;
  std::string m_strDevSN;
  std::string m_strDevAID;
  std::string m_strFingerList;
  std::unique_ptr<ShowFinger> m_pShowFinger;
  CColorStatic m_ColorLabel;

 private:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool PreTranslateMessage(MSG& message) override;
  int InitFPAPI();
  bool SelectDevice(int& code);
  void UpdateState(int state);
  void ShowImageError(int id, bool firstCharactersOnly);
  void OnBadPress(unsigned gathering, bool onPopup);
  void OnFeatureGot(unsigned gathering);
  void UpdatePostTargets();
  void PostState(int state) const;
  void WindowGone();

  std::wstring deviceName_;
  // Grows with every start of gathering, so that a late notice of an earlier one is dropped.
  std::atomic<unsigned> gatherNumber_{0};
  std::atomic<bool> rejectNextFeature_{false};
  std::atomic<bool> sensorLost_{false};
  std::atomic<HWND> selfWindow_{nullptr};
  std::atomic<HWND> hostWindow_{nullptr};
  std::atomic<HWND> popupWindow_{nullptr};
  std::atomic<bool> keepFourCharacters_{true};
  std::array<ui::UniqueBitmap, 5> stateBitmaps_;
  ui::UniqueBrush brush_;
};

}  // namespace fp::dialogs
