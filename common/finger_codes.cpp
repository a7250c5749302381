#include "common/finger_codes.h"

namespace fp {

std::string_view FingerCodeText(int index) {
  if (index < 0 || index >= kFingerCount) return {};
  return kFingerCodeList.substr(static_cast<std::size_t>(index) * 3, 2);
}

}  // namespace fp
