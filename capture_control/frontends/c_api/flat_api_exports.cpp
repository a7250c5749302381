// The flat C exports: each name in the C calling convention and, with the suffix Ex, in the
// standard one. No exception leaves them.
// The export list (fpcapture.def) names them; nothing is imported here.
#define FPCAPTURE_API
#include "capture_control/frontends/c_api/fpcapture.h"

#include <string_view>

#include "capture_control/dialogs/capture_links.h"
#include "capture_control/frontends/c_api/flat_api_global.h"
#include "platform/ui/call_out_scope.h"

namespace {

using fp::c_api::CInitMorvaneDllGlobal;
using fp::c_api::ResultKind;

constexpr int kNoCore = -1;

std::string_view TextOf(const char* text) noexcept {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

// Runs `call` on the process-wide object; `failure` without it or when the call throws. A call
// may run a popup, a message box or the host's callback, which may call in again: it is a
// call-out scope.
template <typename Result, typename Call>
Result WithGlobal(Result failure, Call call) noexcept {
  CInitMorvaneDllGlobal* global = fp::c_api::Global();
  if (global == nullptr) return failure;
  const fp::ui::CallOutScope scope;
  try {
    return call(*global);
  } catch (...) {
    return failure;
  }
}

HWND StoreWindow(HWND window) noexcept {
  if (CInitMorvaneDllGlobal* global = fp::c_api::Global()) global->SetWindowHwnd(window);
  return window;
}

int CtrlType(int type) noexcept {
  return WithGlobal(kNoCore, [&](CInitMorvaneDllGlobal& g) { return g.SetCtrlType(type); });
}

short AgentInfo(const char* text) noexcept {
  return WithGlobal<short>(kNoCore,
                           [&](CInitMorvaneDllGlobal& g) { return g.SetAgentInfo(TextOf(text)); });
}

short FingersToReg(const char* codes) noexcept {
  return WithGlobal<short>(
      kNoCore, [&](CInitMorvaneDllGlobal& g) { return g.SelectFingerToReg(TextOf(codes)); });
}

int Popup() noexcept {
  return WithGlobal(kNoCore, [](CInitMorvaneDllGlobal& g) { return g.ShowPopupWindow(); });
}

FEATURE_EVENT_FUNC StoreCallback(FEATURE_EVENT_FUNC callback) noexcept {
  if (callback != nullptr) fp::dialogs::g_pFeatureEventFunc = callback;
  return callback;
}

int Length(ResultKind kind) noexcept {
  return WithGlobal(kNoCore, [&](CInitMorvaneDllGlobal& g) { return g.ResultLength(kind); });
}

int Copy(ResultKind kind, char* buffer, int size) noexcept {
  return WithGlobal(kNoCore,
                    [&](CInitMorvaneDllGlobal& g) { return g.CopyResult(kind, buffer, size); });
}

}  // namespace

HWND __cdecl SetWindowHwnd(HWND window) { return StoreWindow(window); }
HWND __stdcall SetWindowHwndEx(HWND window) { return StoreWindow(window); }

int __cdecl SetCtrlType(int type) { return CtrlType(type); }
int __stdcall SetCtrlTypeEx(int type) { return CtrlType(type); }

short __cdecl SetAgentInfo(const char* agentInfo) { return AgentInfo(agentInfo); }
short __stdcall SetAgentInfoEx(const char* agentInfo) { return AgentInfo(agentInfo); }

short __cdecl SelectFingerToReg(const char* fingerCodes) { return FingersToReg(fingerCodes); }
short __stdcall SelectFingerToRegEx(const char* fingerCodes) { return FingersToReg(fingerCodes); }

int __cdecl ShowPopupWindow(void) { return Popup(); }
int __stdcall ShowPopupWindowEx(void) { return Popup(); }

FEATURE_EVENT_FUNC __cdecl SetFeatureEventFunc(FEATURE_EVENT_FUNC callback) {
  return StoreCallback(callback);
}
FEATURE_EVENT_FUNC __stdcall SetFeatureEventFuncEx(FEATURE_EVENT_FUNC callback) {
  return StoreCallback(callback);
}

int __cdecl GetFingerPrintDataLength(void) { return Length(ResultKind::Ordinary); }
int __stdcall GetFingerPrintDataLengthEx(void) { return Length(ResultKind::Ordinary); }
int __cdecl GetFingerPrintData(char* buffer, int size) {
  return Copy(ResultKind::Ordinary, buffer, size);
}
int __stdcall GetFingerPrintDataEx(char* buffer, int size) {
  return Copy(ResultKind::Ordinary, buffer, size);
}

int __cdecl GetVerDatalen(void) { return Length(ResultKind::Verification); }
int __stdcall GetVerDatalenEx(void) { return Length(ResultKind::Verification); }
int __cdecl GetVerData(char* buffer, int size) {
  return Copy(ResultKind::Verification, buffer, size);
}
int __stdcall GetVerDataEx(char* buffer, int size) {
  return Copy(ResultKind::Verification, buffer, size);
}

int __cdecl GetIdeDatalen(void) { return Length(ResultKind::Identification); }
int __stdcall GetIdeDatalenEx(void) { return Length(ResultKind::Identification); }
int __cdecl GetIdeData(char* buffer, int size) {
  return Copy(ResultKind::Identification, buffer, size);
}
int __stdcall GetIdeDataEx(char* buffer, int size) {
  return Copy(ResultKind::Identification, buffer, size);
}
