#include "capture_control/frontends/shared/dialog_owner.h"

#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "platform/ui/call_out_scope.h"

namespace fp::frontends {
namespace {

void HideWindow(const ui::Dialog* dialog) noexcept {
  if (dialog != nullptr && dialog->HasWindow()) ::ShowWindow(dialog->hwnd(), SW_HIDE);
}

}  // namespace

DialogOwner::DialogSet::~DialogSet() {
  verify.reset();
  reg.reset();
  popup.reset();
}

// Ends what still runs: the server objects and their capture threads, and a popup's modal loop,
// whose caller returns once its own code is off the stack.
void DialogOwner::DialogSet::Release() noexcept {
  if (popup) {
    popup->m_pRegDlg = nullptr;
    popup->m_pVerifyDlg = nullptr;
    popup->m_pCore = nullptr;
    if (popup->IsRunningModal()) popup->EndModal(IDCANCEL);
  }
  if (verify) {
    verify->m_pCore = nullptr;
    verify->ReleaseFPAPI();
  }
  if (reg) {
    reg->m_pCore = nullptr;
    reg->ReleaseFPAPI();
  }
}

void DialogOwner::DialogSet::Hide() const noexcept {
  HideWindow(verify.get());
  HideWindow(reg.get());
  HideWindow(popup.get());
}

void DialogOwner::DialogSet::Forget() noexcept {
  (void)popup.release();
  (void)reg.release();
  (void)verify.release();
}

DialogOwner::~DialogOwner() { Clear(); }

void DialogOwner::Abandon() noexcept { current_.Forget(); }

void DialogOwner::Clear() {
  // The core forgets them first: nothing may reach a dialog that is about to go.
  core_.AttachDialogs(nullptr, nullptr, nullptr);
  if (current_.Empty()) return;
  auto set = std::make_unique<DialogSet>(std::move(current_));
  current_ = {};
  set->Release();
  if (ui::InsideCallOut()) set->Hide();
  ui::DeleteAfterCallOuts(std::move(set));
}

void DialogOwner::MakeChild(ui::Dialog& dialog, const DialogSettings& settings) {
  if (settings.parent == nullptr || !dialog.Create(settings.parent)) return;
  if (settings.childRect) {
    const RECT& place = *settings.childRect;
    ::MoveWindow(dialog.hwnd(), place.left, place.top, place.right - place.left,
                 place.bottom - place.top, TRUE);
  }
  ::ShowWindow(dialog.hwnd(), settings.showChild ? SW_SHOW : SW_HIDE);
}

void DialogOwner::Build(const DialogSettings& settings) {
  Clear();
  const int mode = core_.CtrlType();
  current_.popup = std::make_unique<dialogs::CPopupDlg>(
      settings.parent != nullptr ? settings.parent : ::GetDesktopWindow());
  dialogs::CPopupDlg& popup = *current_.popup;
  const auto hostInPopup = [&] {
    popup.m_nMode = mode;
    popup.m_pCore = &core_;
    popup.m_bAttached = settings.popupTakesResults;
  };

  switch (core_.GeticType()) {
    case core::kTypeRegister: {
      current_.reg = std::make_unique<dialogs::RegDlg>(settings.control);
      dialogs::RegDlg& reg = *current_.reg;
      reg.m_pCore = &core_;
      if (settings.resultWindow != nullptr) reg.m_ParMsghWnd = settings.resultWindow;
      if (mode == dialogs::REGISTER_POPUP) {
        popup.m_pRegDlg = &reg;
        hostInPopup();
      } else {
        if (settings.autoOpen) reg.m_AutoOpen = *settings.autoOpen;
        MakeChild(reg, settings);
      }
      break;
    }
    case core::kTypeVerify: {
      current_.verify = std::make_unique<dialogs::VerifyDlg>(settings.control);
      dialogs::VerifyDlg& verify = *current_.verify;
      verify.m_pCore = &core_;
      verify.m_bPopup = mode == dialogs::VERIFY_POPUP;
      if (settings.resultWindow != nullptr) verify.m_hHostWnd = settings.resultWindow;
      if (verify.m_bPopup) {
        popup.m_pVerifyDlg = &verify;
        hostInPopup();
      } else {
        if (settings.autoOpen) verify.m_AutoOpen = *settings.autoOpen;
        MakeChild(verify, settings);
      }
      break;
    }
    default:
      break;
  }
  core_.AttachDialogs(current_.popup.get(), current_.reg.get(), current_.verify.get());
}

bool DialogOwner::ApplyDeviceSettings(const DeviceSettings& settings) {
  if (dialogs::RegDlg* reg = regDlg(); reg != nullptr && reg->ServerObject() != nullptr) {
    reg->m_nImgType = settings.imgType;
    reg->m_nFeatureThreshold = settings.featureThreshold;
    reg->m_nCreateSPInfo = settings.createSPInfo;
    if (settings.regFeaSco) reg->m_nRegFeaSco = *settings.regFeaSco;
    reg->SetDeviceParameters();
    return true;
  }
  if (dialogs::VerifyDlg* verify = verifyDlg();
      verify != nullptr && verify->ServerObject() != nullptr) {
    verify->m_nImgType = settings.imgType;
    verify->m_nFeatureThreshold = settings.featureThreshold;
    verify->m_nCreateSPInfo = settings.createSPInfo;
    verify->SetDeviceParameters();
    return true;
  }
  return false;
}

void DialogOwner::ShowSelectionHint() {
  dialogs::RegDlg* reg = regDlg();
  if (reg == nullptr || !reg->m_pShowFinger || reg->m_pShowFinger->m_bReady != 0) return;
  dialogs::ShowFinger& panel = *reg->m_pShowFinger;
  panel.SetStatusText(dialogs::LoadText(IDS_HINT_FLAT_API), IDS_HINT_FLAT_API);
  if (panel.HasWindow()) ::InvalidateRect(panel.hwnd(), nullptr, TRUE);
  panel.m_bReady = 1;
}

}  // namespace fp::frontends
