// A static text drawn centred and word-wrapped in a colour of its own on a transparent
// background (the parent paints what lies behind it). Window thread only.
#pragma once

#include <windows.h>

#include "platform/ui/subclass.h"

namespace fp::dialogs {

class CColorStatic final : public ui::Subclass {
 public:
  // The owner sets the colour and the text, then invalidates the control.
  COLORREF m_crText = 0;

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace fp::dialogs
