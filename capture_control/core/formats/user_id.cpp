#include "capture_control/core/formats/user_id.h"

#include "capture_control/core/formats/format_codes.h"

namespace fp {
namespace {

bool IsLetterOrDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

bool UserIdShiftsItems(std::string_view id) { return id.find(';') != id.npos; }

int CheckShownUserId(std::wstring_view id) {
  if (id.size() > kMaxShownUserIdLength) return kUserIdTooLong;
  for (const wchar_t c : id) {
    if (!IsLetterOrDigit(c)) return kUserIdBadCharacter;
  }
  return kUserIdAccepted;
}

}  // namespace fp
