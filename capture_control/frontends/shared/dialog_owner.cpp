#include "capture_control/frontends/shared/dialog_owner.h"

#include <map>

#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"

namespace fp::frontends {
namespace {

// How often a replaced set whose code is still on the stack is looked at again.
constexpr UINT kSweepPeriodMs = 20;

// The owners waiting for busy sets to be deleted, by their thread timer.
std::map<UINT_PTR, DialogOwner*>& SweepTimers() {
  static std::map<UINT_PTR, DialogOwner*> timers;
  return timers;
}

void HideWindow(const ui::Dialog* dialog) noexcept {
  if (dialog != nullptr && dialog->HasWindow()) ::ShowWindow(dialog->hwnd(), SW_HIDE);
}

}  // namespace

bool DialogOwner::DialogSet::Busy() const noexcept {
  return (popup && popup->IsBusy()) || (reg && reg->IsBusy()) || (verify && verify->IsBusy());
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

void DialogOwner::DialogSet::Delete() noexcept {
  verify.reset();
  reg.reset();
  popup.reset();
}

DialogOwner::~DialogOwner() {
  DisarmSweep();
  Retire();
  for (DialogSet& set : retired_) {
    if (set.Busy()) {
      set.Forget();  // freeing it would pull the object from under its own running handler
    } else {
      set.Delete();
    }
  }
}

void DialogOwner::DialogSet::Forget() noexcept {
  (void)popup.release();
  (void)reg.release();
  (void)verify.release();
}

void DialogOwner::Abandon() noexcept {
  DisarmSweep();
  current_.Forget();
  for (DialogSet& set : retired_) set.Forget();
  retired_.clear();
}

void DialogOwner::Retire() {
  // The core forgets them first: nothing may reach a dialog that is about to go.
  core_.AttachDialogs(nullptr, nullptr, nullptr);
  if (!current_.popup && !current_.reg && !current_.verify) return;
  DialogSet set = std::move(current_);
  current_ = {};
  set.Release();
  if (!set.Busy()) {
    set.Delete();
    return;
  }
  HideWindow(set.verify.get());
  HideWindow(set.reg.get());
  HideWindow(set.popup.get());
  retired_.push_back(std::move(set));
  ArmSweep();
}

void DialogOwner::Clear() {
  Retire();
  Sweep();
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
  Retire();
  Sweep();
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

void DialogOwner::Sweep() {
  std::erase_if(retired_, [](DialogSet& set) {
    if (set.Busy()) return false;
    set.Delete();
    return true;
  });
  if (retired_.empty()) DisarmSweep();
}

void DialogOwner::ArmSweep() {
  if (sweepTimer_ != 0) return;
  sweepTimer_ = ::SetTimer(nullptr, 0, kSweepPeriodMs, &DialogOwner::OnSweepTimer);
  if (sweepTimer_ != 0) SweepTimers()[sweepTimer_] = this;
}

void DialogOwner::DisarmSweep() noexcept {
  if (sweepTimer_ == 0) return;
  ::KillTimer(nullptr, sweepTimer_);
  SweepTimers().erase(sweepTimer_);
  sweepTimer_ = 0;
}

void CALLBACK DialogOwner::OnSweepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = SweepTimers().find(id);
  if (found == SweepTimers().end()) {
    ::KillTimer(nullptr, id);
    return;
  }
  found->second->Sweep();
}

}  // namespace fp::frontends
