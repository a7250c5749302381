// The announcement of a result that closed the popup. The popup's modal loop still turns under
// the handler that closed it, and ShowPopupWindow answers at once while a loop runs: a page that
// heard of the result there could not show the popup again. Such a result is announced once
// ShowPopupWindow has left the loop; any other result at once.
//
// Thread: the window thread of the front end.
#pragma once

#include <string>
#include <utility>

namespace fp::frontends {

class ResultAfterPopup {
 public:
  // `popupClosed`: the result ended the popup's running loop.
  template <typename Announce>
  void Result(bool popupClosed, Announce announce) {
    if (popupClosed) {
      pending_ = true;
      return;
    }
    announce();
  }

  // Runs the popup through `show`, then announces a result that closed it.
  template <typename Show, typename Announce>
  std::string ShowPopup(Show show, Announce announce) {
    std::string answer = show();
    if (std::exchange(pending_, false)) announce();
    return answer;
  }

 private:
  bool pending_ = false;
};

}  // namespace fp::frontends
