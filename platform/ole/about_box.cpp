#include "platform/ole/about_box.h"

#include "platform/ui/dialog.h"

namespace fp::ole {
namespace {

class AboutBox : public ui::Dialog {
 public:
  using Dialog::Dialog;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
    if (message != WM_COMMAND) return false;
    const int command = LOWORD(wParam);
    if (command != IDOK && command != IDCANCEL) return false;
    EndModal(command);
    result = 0;
    return true;
  }
};

}  // namespace

INT_PTR ShowAboutBox(HINSTANCE resources, int templateId, HWND owner) {
  AboutBox box(resources, templateId);
  return box.RunModal(owner);
}

}  // namespace fp::ole
