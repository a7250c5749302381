#include "capture_control/core/formats/user_id.h"

#include "capture_control/core/formats/format_codes.h"

namespace fp {
namespace {

bool IsLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int CheckUserId(std::string_view id, bool popupMode) {
  if (popupMode) {
    if (id.size() > kMaxShownUserIdLength) return kUserIdTooLong;
    for (const char c : id) {
      if (!IsLetterOrDigit(c)) return kUserIdBadCharacter;
    }
  }
  return id.find(';') == id.npos ? kUserIdAccepted : kUserIdBadCharacter;
}

}  // namespace fp
