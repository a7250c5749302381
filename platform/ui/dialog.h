// A dialog made from a template resource: a modeless child panel, or a modal frame with a message
// loop of its own. Subclasses handle messages in OnMessage. Window thread only.
#pragma once

#include <windows.h>

#include <string>

namespace fp::ui {

// A control object that draws an owner-drawn control of a dialog; the dialog hands it the
// control's WM_DRAWITEM.
class OwnerDrawn {
 public:
  virtual void DrawItem(const DRAWITEMSTRUCT& item) = 0;

 protected:
  ~OwnerDrawn() = default;
  // Links `control` to this object until the control is destroyed or Unlink is called.
  void Link(HWND control) noexcept;
  static void Unlink(HWND control) noexcept;
  friend class Dialog;
};

class Dialog {
 public:
  Dialog(HINSTANCE resources, int templateId) noexcept;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  // Destroys the window, if any, without calling back into the object.
  virtual ~Dialog();

  // Creates the window modelessly; false when it cannot be created or already exists.
  bool Create(HWND parent);
  // Shows the dialog modally over `owner` and returns the EndModal result, or -1 when the window
  // cannot be created or is shown already. Meanwhile the top-level window that holds `owner` is
  // disabled (the desktop never is). The run is a CallOutScope: an object retired meanwhile is
  // deleted after it.
  INT_PTR RunModal(HWND owner);
  // Ends a modal run with `result`; the window is destroyed when the loop has ended.
  void EndModal(INT_PTR result) noexcept;
  void Destroy() noexcept;

  HWND hwnd() const noexcept { return window_; }
  bool HasWindow() const noexcept { return window_ != nullptr; }
  HWND Item(int id) const noexcept;
  void SetItemText(int id, const std::wstring& text) const noexcept;
  std::wstring ItemText(int id) const;
  HINSTANCE resources() const noexcept { return resources_; }

  bool IsRunningModal() const noexcept { return running_modal_; }

 protected:
  // WM_INITDIALOG; the result is the message's (TRUE lets the system set the focus).
  virtual BOOL OnInitDialog() { return TRUE; }
  // Handles a message; returns true and sets `result` when it did. Every handler, like
  // PreTranslateMessage, runs inside a CallOutScope.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Sees each keyboard and mouse message meant for this dialog or one of its children before the
  // dialog manager does; true consumes the message.
  virtual bool PreTranslateMessage(MSG& message);

 private:
  friend bool PreTranslateDialogMessage(MSG& message);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE resources_;
  int template_id_;
  HWND window_ = nullptr;
  bool running_modal_ = false;
  bool modal_ended_ = false;
  INT_PTR modal_result_ = 0;
};

// Offers `message` to the PreTranslateMessage of every dialog from its window up to the top
// level; true when one consumed it. Hosts whose message loop is not ours call this.
bool PreTranslateDialogMessage(MSG& message);

// True for WM_KEYDOWN of the given virtual key.
inline bool IsKeyDown(const MSG& message, WPARAM key) noexcept {
  return message.message == WM_KEYDOWN && message.wParam == key;
}

}  // namespace fp::ui
