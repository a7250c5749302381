#include "capture_control/frontends/activex/feature_wait.h"

#include "api_server/zarvofpapi.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "capture_control/frontends/activex/activex_ids.h"
#include "capture_control/frontends/activex/vqfpapictrl_ctrl.h"

#include <windows.h>

namespace fp::activex {
namespace {

// True once the dialog has been told, after `since` (a tick count), that its device is gone: no
// feature can come then. The dialog's own window learns it by a posted message, which is looked
// at and left in the queue.
bool DeviceRemoved(const dialogs::VerifyDlg& verify, DWORD since) {
  MSG message;
  return verify.HasWindow() &&
         ::PeekMessageW(&message, verify.hwnd(), dialogs::WM_FP_IMAGE_ERROR,
                        dialogs::WM_FP_IMAGE_ERROR, PM_NOREMOVE | PM_NOYIELD) &&
         message.wParam == IDS_DEVICE_REMOVED && static_cast<LONG>(message.time - since) >= 0;
}

// Waits for the dialog's feature event without dispatching messages: at most `timeOut`
// milliseconds, or without limit for -1 until a feature arrives or the device is removed.
void WaitForFeature(const dialogs::VerifyDlg& verify, int timeOut, DWORD since) {
  const HANDLE event = verify.m_hGotFeatureEvent.get();
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeOut);
  for (;;) {
    DWORD wait = INFINITE;
    if (timeOut != -1) {
      const ULONGLONG now = ::GetTickCount64();
      if (now >= deadline) return;
      wait = static_cast<DWORD>(deadline - now);
    }
    const DWORD woken = ::MsgWaitForMultipleObjects(1, &event, FALSE, wait, QS_POSTMESSAGE);
    if (woken != WAIT_OBJECT_0 + 1 || DeviceRemoved(verify, since)) return;
  }
}

}  // namespace

int StartGetImg(CVQFPAPICtrlCtrl& control, int timeOut) {
  core::CPublicClass* publicCore = control.PublicCore();
  dialogs::VerifyDlg* verify = publicCore ? publicCore->VerifyDialog() : nullptr;
  if (control.OperationType() != core::kTypeVerify || !verify || !verify->ServerObject()) return -1;
  if (timeOut < -1) return -1;
  // Without an open device nothing would ever set the event.
  if (!verify->m_bOpened || CVQFPAPICtrlCtrl::SensorRemoved()) return -1;
  verify->m_bGotFeature = false;
  if (timeOut != 0) ::ResetEvent(verify->m_hGotFeatureEvent.get());
  const DWORD since = ::GetTickCount();
  short started = 0;
  if (FAILED(verify->ServerObject()->StartGetFeature(&started))) return -1;
  // The dialog starts capturing when it opens the device; a capture that runs already is the
  // one this call waits for.
  if (started != 0 && started != FPAPI_CAPTURING_ALREADY) return -1;
  // An engine that is not built in fires no feature: waiting would never end.
  if (timeOut != 0 && verify->m_spObj.YieldsFeatures()) WaitForFeature(*verify, timeOut, since);
  if (verify->m_bGotFeature) return 0;
  control.StopGetImg();
  return ERR_GET_IMG_TIMEOUT;
}

}  // namespace fp::activex
