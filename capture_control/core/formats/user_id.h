// The rules for the user id that the packages and the image file names carry.
#pragma once

#include <string_view>

namespace fp {

inline constexpr std::size_t kMaxShownUserIdLength = 20;

// kUserIdAccepted or a refusal. Every mode refuses a ";" (kUserIdBadCharacter): it would shift the
// items of the client pack and of the IB form. The popup modes, which show the id, also refuse
// one longer than kMaxShownUserIdLength (kUserIdTooLong, tested first) and any character outside
// 0-9, A-Z and a-z. An empty id passes.
int CheckUserId(std::string_view id, bool popupMode);

}  // namespace fp
