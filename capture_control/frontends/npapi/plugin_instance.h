// One plug-in element of a page: its capture core, its popup and capture dialog (made and
// deleted by the shared dialog owner), its window, and its script object. Everything runs on
// the browser's plug-in thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "capture_control/core/public_class.h"
#include "capture_control/frontends/npapi/element_parameters.h"
#include "capture_control/frontends/shared/dialog_owner.h"
#include "capture_control/frontends/shared/result_after_popup.h"
#include "platform/npapi/instance_link.h"
#include "platform/npapi/owners.h"
#include "platform/ui/call_out_scope.h"

namespace fp::npapi_plugin {

class CPluginInstance {
 public:
  // Reads nothing from the element: `settings` are its parameters, applied to the core here.
  // Publishes the page globals foof and pluginobj when the page has a window object.
  CPluginInstance(npapi::NPP npp, const ElementSettings& settings);
  CPluginInstance(const CPluginInstance&) = delete;
  CPluginInstance& operator=(const CPluginInstance&) = delete;
  ~CPluginInstance();

  // Ends the instance for the browser (NPP_Destroy): gives the window its procedure back, cuts
  // every script object's link, gives back its references to the page's window and to its own
  // script object, ends a running popup, and deletes the instance now or, while a call-out scope
  // is open further up the stack, once the outermost has closed.
  static void End(CPluginInstance* instance) noexcept;

  // Keeps the instance alive over a call that may run script, a popup or a dialog: the call is
  // a call-out scope of the thread.
  class Busy {
   public:
    explicit Busy(CPluginInstance&) noexcept {}

   private:
    ui::CallOutScope scope_;
  };

  npapi::NPP npp() const noexcept { return npp_; }
  npapi::InstanceLink<CPluginInstance> Link() const noexcept { return anchor_.Link(); }
  core::CPublicClass* core() noexcept { return core_.get(); }
  dialogs::RegDlg* regDlg() const noexcept { return dialogs_.regDlg(); }
  dialogs::VerifyDlg* verifyDlg() const noexcept { return dialogs_.verifyDlg(); }
  bool windowReady() const noexcept { return windowReady_; }

  // The set-up on the first window (NPP_SetWindow with a window handle).
  void CreateDialogs(const npapi::NPWindow& window);
  // The element's script object, with a reference for the caller; null when it cannot be made
  // or the instance has ended.
  npapi::NPObject* GetScriptableObject();
  // Raises a DOM event of that name on the element.
  void DispatchDomEvent(const char* name);
  // Runs the core's popup; a result that closed it is announced after its loop has ended.
  std::string ShowPopupWindow();

 private:
  void AttachDialogs();
  void PublishPageGlobals();
  // The dialog of the plug-in window's own (the child modes) when it has a window.
  ui::Dialog* ChildDialog() const noexcept;
  void PlaceChildDialog(int width, int height, bool show);
  void OnResult(bool template_);
  void RestoreWindow() noexcept;
  void GiveBackScriptObjects() noexcept;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  npapi::NPP npp_;
  HWND window_ = nullptr;
  WNDPROC previousProc_ = nullptr;  // this window's own, kept per instance
  npapi::NPWindow record_{};
  bool windowReady_ = false;
  bool dialogsCreated_ = false;
  ElementSettings settings_;
  npapi::ObjectRef pageWindow_;  // the page's window object, this instance's reference
  npapi::ObjectRef scriptable_;
  std::unique_ptr<core::CPublicClass> core_;
  frontends::DialogOwner dialogs_;  // goes before the core it links
  frontends::ResultAfterPopup result_;
  bool ended_ = false;
  npapi::InstanceAnchor<CPluginInstance> anchor_{this};
};

}  // namespace fp::npapi_plugin
