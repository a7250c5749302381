// The token every front end starts with until the page gives its own: a setting of the build
// (FP_DEFAULT_TOKEN), the same for the control, the plug-in and the flat C API.
#pragma once

#ifndef FP_DEFAULT_TOKEN
#error "FP_DEFAULT_TOKEN comes from the build: link fp_default_token"
#endif

namespace fp::frontends {

inline constexpr char kDefaultToken[] = FP_DEFAULT_TOKEN;
static_assert(sizeof(kDefaultToken) == 33, "the default token has 32 characters");

}  // namespace fp::frontends
