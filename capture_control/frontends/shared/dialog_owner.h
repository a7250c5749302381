// The one owner of the capture dialogs that every front end uses: it makes the popup host and
// the dialog of the core's mode, links them to the core and back, and deletes them only when
// none of their code is on the stack. The front ends differ only in the settings they pass.
//
// Thread: the window thread of the front end. A set replaced while a call-out scope is open on
// that thread (a handler of one of its windows, a modal loop, a message box, a front end's call
// into a dialog) is deleted when the outermost scope closes, even if the owner has gone by then.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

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
  // Deletes the dialogs, after the outermost call-out scope when one is open.
  ~DialogOwner();

  // Replaces the popup and the dialog with new ones for the core's current mode and links them
  // to the core. The USB-key mode gets a popup only. A dialog whose window cannot be made is
  // kept without one.
  void Build(const DialogSettings& settings);
  // Unlinks the core at once and deletes the dialogs (after the outermost call-out scope).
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

 private:
  struct DialogSet {
    DialogSet() = default;
    DialogSet(DialogSet&&) = default;
    DialogSet& operator=(DialogSet&&) = default;
    // The dialogs go before the popup that may host them.
    ~DialogSet();

    std::unique_ptr<dialogs::CPopupDlg> popup;
    std::unique_ptr<dialogs::RegDlg> reg;
    std::unique_ptr<dialogs::VerifyDlg> verify;

    bool Empty() const noexcept { return !popup && !reg && !verify; }
    void Release() noexcept;
    void Hide() const noexcept;
    void Forget() noexcept;  // leaves the objects alive, unowned
  };

  void MakeChild(ui::Dialog& dialog, const DialogSettings& settings);

  core::CPublicClass& core_;
  DialogSet current_;
};

}  // namespace fp::frontends
