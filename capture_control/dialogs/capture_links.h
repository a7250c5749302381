// What the capture dialogs ask of those who own them. The core and the ActiveX control implement
// these narrow interfaces; the dialogs know nothing else of them. Window thread only.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace fp::dialogs {

class CPopupDlg;

// The presentation modes (the core's CTRL_TYPE).
enum CtrlType : int {
  REGISTER_POPUP = 0,
  VERIFY_POPUP = 1,
  REGISTER = 2,
  VERIFY = 3,
};

// One value kept by the core for the server, replayed into every server object a dialog makes.
struct DataByIndexItem {
  long nIndex = 0;
  std::wstring szValue;
};

class ICaptureCore {
 public:
  virtual int CtrlMode() const = 0;
  // The popup host of the popup modes; null when there is none.
  virtual CPopupDlg* PopupHost() const = 0;
  // The algorithm code the page chose ("1", "11", "12", ...).
  virtual std::wstring AlgorithmCode() const = 0;
  virtual std::vector<DataByIndexItem> DataByIndexItems() const = 0;
  // Sends the next queued finger to the enrolment dialog; false when none is left.
  virtual bool SelectNextFingerToReg() = 0;
  // Writes the images of the last template when the page asked for image files.
  virtual void ExportFingerImages() = 0;

 protected:
  ~ICaptureCore() = default;
};

class ICaptureControl {
 public:
  virtual ICaptureCore* Core() const = 0;
  // A server result code and its text, for the page's error event.
  virtual void FireJSOnError(const std::wstring& text, int code) = 0;
  virtual void FireOnStateChange(int state, int value) = 0;
  // A status text a panel shows, with its string id (-1 for a page's own text).
  virtual void FireOnShowMessage(int stateId, const std::wstring& text) = 0;
  // WM_DEVICECHANGE seen by a panel: a child panel gets no device broadcasts of its own.
  virtual void OnDeviceChange(WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~ICaptureControl() = default;
};

// The process-wide result callback of the flat C API; the dialogs call it right after posting a
// result message. Null when none is set.
using FEATURE_EVENT_FUNC = void (*)();
extern std::atomic<FEATURE_EVENT_FUNC> g_pFeatureEventFunc;
void CallFeatureEventFunc();

}  // namespace fp::dialogs
