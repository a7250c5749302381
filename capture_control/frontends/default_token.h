// The token every front end starts with until the page gives its own: a setting of the build,
// the same for the control, the plug-in and the flat C API.
#pragma once

namespace fp::frontends {

inline constexpr char kDefaultToken[] = "31415926535897932384626433832795";

}  // namespace fp::frontends
