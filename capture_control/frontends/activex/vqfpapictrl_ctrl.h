// CVQFPAPICtrlCtrl: the capture control that a page in a COM host embeds. It owns one capture
// core, shows the capture dialogs of its presentation mode, turns the dialogs' result messages
// into events and watches the registered USB sensors being plugged and unplugged.
//
// Its script face is the dispinterface _DVQFPAPICtrl, served from a table of methods
// (control_methods.cpp); the control itself keeps the properties and the steps that several
// methods and messages share. Everything runs on the container's window thread.
#pragma once

#include "capture_control/core/public_class.h"
#include "capture_control/dialogs/capture_links.h"
#include "capture_control/frontends/activex/activex_ids.h"
#include "capture_control/frontends/activex/sensor_watch.h"
#include "capture_control/frontends/shared/dialog_owner.h"
#include "capture_control/frontends/shared/result_after_popup.h"
#include "platform/ole/control.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fp::activex {

class CVQFPAPICtrlCtrl;

// IDispatch of _DVQFPAPICtrl over the method and property tables.
class ControlDispatch : public IDispatch {
 public:
  using Interface = IDispatch;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 protected:
  ControlDispatch() = default;
  ~ControlDispatch() = default;

 private:
  CVQFPAPICtrlCtrl& Control() noexcept;
  com::ComPtr<ITypeInfo> typeInfo_;
};

class CVQFPAPICtrlCtrl final : public ole::Control<ControlDispatch>,
                               public dialogs::ICaptureControl {
 public:
  CVQFPAPICtrlCtrl();
  ~CVQFPAPICtrlCtrl() override;

  // Persisted properties, in their table's order.
  std::wstring m_strCtrlType;
  std::wstring m_strFingerInfo;
  std::wstring m_strToken;
  std::int16_t m_nImgType = 0;
  std::int16_t m_nFeatureNumThreshold = 7;
  std::int16_t m_nCreateSPInfo = 1;
  bool m_bSoundOn = true;
  bool m_bAutoOpen = true;
  bool m_bOnShowError = true;

  // Taken from the agent information; given to an enrolment dialog built by a mode change.
  std::int16_t m_nRegFeaNum = 14;
  std::int16_t m_nRegFeaSco = 63;
  int m_nCtrlType = dialogs::VERIFY_POPUP;
  DATE m_ServerTime = 0;
  int m_nCheck = 0;
  bool m_bUserMode = false;

  // Null only when it could not be made; every method then gives its no-core answer.
  core::CPublicClass* PublicCore() noexcept { return core_.get(); }
  int OperationType() const noexcept;

  // The steps the methods share.
  void OnCtrlTypeChanged();
  int Open();
  int Close();
  int StopGetImg();
  // Runs the core's popup; a result that closed it is announced after its loop has ended.
  std::string ShowPopupWindow();

  // ICaptureControl
  dialogs::ICaptureCore* Core() const override { return core_.get(); }
  void FireJSOnError(const std::wstring& text, int code) override;
  void FireOnStateChange(int state, int value) override;
  void FireOnShowMessage(int stateId, const std::wstring& text) override;
  void OnDeviceChange(WPARAM eventType, LPARAM eventData) override;

  void FireGotFeatureEvent();
  void AboutBox() { ShowAboutBox(IDD_ABOUTBOX); }

  // How many controls the process holds.
  static int InstanceCount() noexcept;

 protected:
  void* FindOtherInterface(REFIID iid) noexcept override;
  bool OnCreate() override;
  void OnDestroy() override;
  void OnDraw(HDC dc, const RECT& bounds) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  friend class ControlDispatch;
  static const ole::PersistedProperty kProperties[];
  static const ole::ControlClass kClass;

  void ParseCtrlType();
  void CreateDialogs();
  void RecreateDialogs();
  void ApplyDialogSettings(short regFeatureThreshold);
  void PlaceChildDialog(bool fillControl);
  bool InitCoreForMode();
  void OnGotFeature();
  void RegisteGotTemplate();
  // True when it ended a popup's running loop.
  bool ClosePopupWithOk();
  void AnnounceResult(bool popupClosed);
  void RegisterDeviceNotifications();
  bool InPopupMode() const noexcept;

  std::unique_ptr<core::CPublicClass> core_;
  // After the core, so that the dialogs, whose capture handlers reach the core, go first.
  std::optional<frontends::DialogOwner> dialogs_;
  std::vector<SENSOR_REG_INFO> sensors_;
  std::vector<HDEVNOTIFY> notifications_;
  frontends::ResultAfterPopup result_;
};

}  // namespace fp::activex
