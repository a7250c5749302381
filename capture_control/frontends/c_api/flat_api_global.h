// The flat C API's process-wide object: one capture core, the dialogs of its mode (through the
// dialog owner) and the host's settings. The exports in flat_api_exports.cpp forward here.
//
// Thread: every call runs on the thread that calls SetAgentInfo, which owns the dialogs; there
// is no lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture_control/core/public_class.h"
#include "capture_control/frontends/shared/dialog_owner.h"
#include "platform/win32/unique_resource.h"

namespace fp::c_api {

// Which result the host asks for.
enum class ResultKind { Ordinary, Verification, Identification };

class CInitMorvaneDllGlobal {
 public:
  CInitMorvaneDllGlobal();
  CInitMorvaneDllGlobal(const CInitMorvaneDllGlobal&) = delete;
  CInitMorvaneDllGlobal& operator=(const CInitMorvaneDllGlobal&) = delete;
  virtual ~CInitMorvaneDllGlobal();

  // The process ends: other threads are gone, so nothing is released that would wait for them.
  void AbandonForProcessExit() noexcept;

  HWND SetWindowHwnd(HWND window) noexcept;
  int SetCtrlType(int type);
  short SetAgentInfo(std::string_view agentInfo);
  short SelectFingerToReg(std::string_view codes);
  int ShowPopupWindow();
  int ResultLength(ResultKind kind);
  int CopyResult(ResultKind kind, char* buffer, int size);

 private:
  // The text measured for one capture, handed out by the next data call for the same capture.
  struct Measured {
    ResultKind kind;
    std::vector<std::uint8_t> capture;
    std::string text;
  };

  void SetUpDialogs();
  void AttachDialogs();
  std::vector<std::uint8_t> CaptureSnapshot() const;
  std::optional<std::string> BuildResult(ResultKind kind);
  bool VerifyMode() const noexcept;

  win32::UniqueHandle mutex_;
  HWND hostWindow_ = nullptr;
  std::unique_ptr<core::CPublicClass> core_;
  std::unique_ptr<frontends::DialogOwner> dialogs_;
  std::string fingerFlags_;
  std::string token_;
  // Given to a dialog that holds its server object: image source 0, no minimum feature count,
  // no record extension.
  short imgType_ = 0, featureNumThreshold_ = 0, createSPInfo_ = 0;
  bool comInitialised_ = false;
  DWORD comThread_ = 0;
  std::optional<Measured> measured_;
};

// The object the library builds at load; null when its construction failed or it has ended.
CInitMorvaneDllGlobal* Global() noexcept;
// Ends the object at unload. At the end of the process it is abandoned, not destroyed.
void EndGlobal(bool processEnding) noexcept;

}  // namespace fp::c_api
