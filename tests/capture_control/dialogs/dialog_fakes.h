// Stand-ins for the dialogs' owners in tests: a core and an ActiveX control that record what the
// dialogs ask of them, a host window that records the messages posted to it, and the three
// together making dialogs as the control does.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture_control/dialogs/capture_links.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/verify_dlg.h"

namespace fp::dialogs::testing {

class FakeCore final : public ICaptureCore {
 public:
  int CtrlMode() const override { return mode; }
  CPopupDlg* PopupHost() const override { return popup; }
  std::wstring AlgorithmCode() const override { return algorithmCode; }
  std::vector<DataByIndexItem> DataByIndexItems() const override { return items; }
  bool SelectNextFingerToReg() override {
    ++selectCalls;
    if (queue.empty() || selectFinger == nullptr) return false;
    const int finger = queue.front();
    queue.erase(queue.begin());
    selectFinger(finger);
    return true;
  }
  void ExportFingerImages() override { ++exports; }

  int mode = REGISTER;
  CPopupDlg* popup = nullptr;
  std::wstring algorithmCode;
  std::vector<DataByIndexItem> items;
  std::vector<int> queue;
  std::function<void(int)> selectFinger;  // sends WM_FP_SELECT_FINGER, as the core does
  int selectCalls = 0;
  int exports = 0;
};

class FakeControl final : public ICaptureControl {
 public:
  ICaptureCore* Core() const override { return core; }
  void FireJSOnError(const std::wstring& text, int code) override {
    errors.emplace_back(code, text);
  }
  void FireOnStateChange(int state, int value) override { states.emplace_back(state, value); }
  void FireOnShowMessage(int stateId, const std::wstring& text) override {
    messages.emplace_back(stateId, text);
  }
  void OnDeviceChange(WPARAM, LPARAM) override { ++deviceChanges; }

  ICaptureCore* core = nullptr;
  std::vector<std::pair<int, std::wstring>> errors;
  std::vector<std::pair<int, int>> states;
  std::vector<std::pair<int, std::wstring>> messages;
  int deviceChanges = 0;
};

// A top-level window that records every message in the WM_USER range posted or sent to it.
class RecordingWindow {
 public:
  RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;
  ~RecordingWindow();

  HWND hwnd() const noexcept { return window_; }
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> received;
  int Count(UINT message) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
};

// A host window, a core and a control, with the dialogs the control makes over them.
struct FakeOwners {
  FakeOwners() { control.core = &core; }

  // An enrolment dialog as the control makes one in the REGISTER mode, shown; the core's
  // finger choices reach it.
  std::unique_ptr<RegDlg> MakeRegDlg();
  // A verification dialog, shown, in the core's mode.
  std::unique_ptr<VerifyDlg> MakeVerifyDlg();
  // `dialog` hosted by `popup` in the core's popup mode `mode`, as the control pairs them.
  void HostInPopup(int mode, CPopupDlg& popup, RegDlg& dialog);
  void HostInPopup(int mode, CPopupDlg& popup, VerifyDlg& dialog);

  RecordingWindow host;
  FakeCore core;
  FakeControl control;
};

}  // namespace fp::dialogs::testing
