// Takes over the messages of an existing window (a control of a dialog template) for an object.
#pragma once

#include <windows.h>

namespace fp::ui {

class Subclass {
 public:
  Subclass() noexcept = default;
  Subclass(const Subclass&) = delete;
  Subclass& operator=(const Subclass&) = delete;
  // Gives the window back before the object goes.
  virtual ~Subclass();

  // Routes the window's messages through OnMessage; false when it has an owner already.
  bool Attach(HWND window) noexcept;
  void Detach() noexcept;
  HWND hwnd() const noexcept { return window_; }

 protected:
  // Handles a message; returns true and sets `result` when it did. Unhandled messages go on to
  // the window's own procedure.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  HWND window_ = nullptr;
};

}  // namespace fp::ui
