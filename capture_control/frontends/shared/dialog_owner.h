// The one owner of the capture dialogs that every front end uses: it makes the popup host and
// the dialog of the core's mode, links them to the core and back, and deletes them only when
// none of their code is on the stack. The front ends differ only in the settings they pass.
//
// Thread: the window thread of the front end, which must run a message loop; a set of dialogs
// that was busy when it was replaced is deleted from that loop.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "capture_control/core/public_class.h"
#include "capture_control/dialogs/capture_links.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/verify_dlg.h"

namespace fp::frontends {

struct DialogSettings {
  // Parents the popup and a child dialog; the popup's parent is the desktop when null.
  HWND parent = nullptr;
  // Gets the dialogs' result messages (m_ParMsghWnd, m_hHostWnd); null leaves them unset.
  HWND resultWindow = nullptr;
  // In the popup modes the popup takes the result messages itself and closes on a feature.
  bool popupTakesResults = false;
  // The ActiveX control, for events and error reports; null for the other front ends.
  dialogs::ICaptureControl* control = nullptr;
  // Where a child dialog goes (parent's client coordinates); its own place when not given.
  std::optional<RECT> childRect;
  bool showChild = true;
  // A child dialog's m_AutoOpen, set before its window exists; the dialog's default when not
  // given. A popup's dialog keeps its own: the popup has no other way to open the sensor.
  std::optional<bool> autoOpen;
};

// The capture settings of a dialog that holds its server object.
struct DeviceSettings {
  short imgType = 0;
  short featureThreshold = 0;
  short createSPInfo = 0;
  std::optional<short> regFeaSco;  // enrolment only
};

class DialogOwner {
 public:
  // `core` must outlive the owner, which unlinks it when it goes.
  explicit DialogOwner(core::CPublicClass& core) noexcept : core_(core) {}
  DialogOwner(const DialogOwner&) = delete;
  DialogOwner& operator=(const DialogOwner&) = delete;
  // Deletes the dialogs; a set still running code of its own further up the stack is left
  // alive rather than freed under it.
  ~DialogOwner();

  // Replaces the popup and the dialog with new ones for the core's current mode and links them
  // to the core. The USB-key mode gets a popup only. A dialog whose window cannot be made is
  // kept without one.
  void Build(const DialogSettings& settings);
  // Unlinks the core at once and deletes the dialogs (later, when they are busy).
  void Clear();
  // Forgets everything without touching it: for the end of the process, when other threads are
  // gone and nothing may wait for them.
  void Abandon() noexcept;

  // Gives the dialog its capture settings and pushes them to its server object; false when the
  // dialog does not hold one yet (its window does not exist).
  bool ApplyDeviceSettings(const DeviceSettings& settings);
  // The enrolment hint in the finger panel's status line, once, while the panel is not ready.
  void ShowSelectionHint();

  dialogs::CPopupDlg* popup() const noexcept { return current_.popup.get(); }
  dialogs::RegDlg* regDlg() const noexcept { return current_.reg.get(); }
  dialogs::VerifyDlg* verifyDlg() const noexcept { return current_.verify.get(); }
  // Replaced sets not yet deleted because their code was on the stack.
  std::size_t pendingDeletions() const noexcept { return retired_.size(); }

 private:
  struct DialogSet {
    // The dialogs go before the popup that may host them.
    std::unique_ptr<dialogs::CPopupDlg> popup;
    std::unique_ptr<dialogs::RegDlg> reg;
    std::unique_ptr<dialogs::VerifyDlg> verify;

    bool Busy() const noexcept;
    void Release() noexcept;
    void Delete() noexcept;
    void Forget() noexcept;  // leaves the objects alive, unowned
  };

  void Retire();
  void MakeChild(ui::Dialog& dialog, const DialogSettings& settings);
  void Sweep();
  void ArmSweep();
  void DisarmSweep() noexcept;
  static void CALLBACK OnSweepTimer(HWND, UINT, UINT_PTR id, DWORD);

  core::CPublicClass& core_;
  DialogSet current_;
  std::vector<DialogSet> retired_;
  UINT_PTR sweepTimer_ = 0;
};

}  // namespace fp::frontends
