#include "capture_control/frontends/activex/feature_wait.h"

#include "api_server/zarvofpapi.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "capture_control/frontends/activex/activex_ids.h"
#include "capture_control/frontends/activex/vqfpapictrl_ctrl.h"

#include <windows.h>

namespace fp::activex {
namespace {

// Waits for the dialog's feature event: at most `timeOut` milliseconds, or without limit for -1.
// The wait dispatches nothing, sent messages included, so no page script runs inside it; the
// dialog sets the event from its capture-thread handlers when a feature arrives and when the
// capture ends with the sensor.
void WaitForFeature(const dialogs::VerifyDlg& verify, int timeOut) {
  ::WaitForSingleObject(verify.m_hGotFeatureEvent.get(),
                        timeOut == -1 ? INFINITE : static_cast<DWORD>(timeOut));
}

}  // namespace

int StartGetImg(CVQFPAPICtrlCtrl& control, int timeOut) {
  core::CPublicClass* publicCore = control.PublicCore();
  dialogs::VerifyDlg* verify = publicCore ? publicCore->VerifyDialog() : nullptr;
  if (control.OperationType() != core::kTypeVerify || !verify || !verify->ServerObject()) return -1;
  if (timeOut < -1) return -1;
  if (!verify->m_bOpened) return -1;
  verify->m_bGotFeature = false;
  if (timeOut != 0) ::ResetEvent(verify->m_hGotFeatureEvent.get());
  // Looked at after the reset, so that a loss reported from now on ends the wait. Without its
  // sensor nothing would ever set the event.
  if (verify->SensorLost()) return -1;
  short started = 0;
  if (FAILED(verify->ServerObject()->StartGetFeature(&started))) return -1;
  // The dialog starts capturing when it opens the device; a capture that runs already is the
  // one this call waits for.
  if (started != 0 && started != FPAPI_CAPTURING_ALREADY) return -1;
  // An engine that is not built in fires no feature: waiting would never end.
  if (timeOut != 0 && verify->m_spObj.YieldsFeatures()) WaitForFeature(*verify, timeOut);
  if (verify->m_bGotFeature) return 0;
  control.StopGetImg();
  return ERR_GET_IMG_TIMEOUT;
}

}  // namespace fp::activex
