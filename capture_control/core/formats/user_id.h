// The rules for the user id that the packages and the image file names carry.
#pragma once

#include <string_view>

namespace fp {

inline constexpr std::size_t kMaxShownUserIdLength = 20;

// True when the id holds a ";": it would shift the items of the client pack and of the IB form,
// so every mode refuses it and keeps no such id.
bool UserIdShiftsItems(std::string_view id);

// The checks of the popup modes on the id as the popup shows it, in wide characters:
// kUserIdTooLong for more than kMaxShownUserIdLength of them (tested first), kUserIdBadCharacter
// for any outside 0-9, A-Z and a-z, else kUserIdAccepted. An empty id passes.
int CheckShownUserId(std::wstring_view id);

}  // namespace fp
