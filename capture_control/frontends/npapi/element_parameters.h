// The settings a plug-in element carries in its parameters. Names and the words of CTRLTYPE,
// AUTOOPEN, ONSHOWERROR and SOUNDON are matched without regard to case; a later parameter of a
// name overrides an earlier one; unknown names, and values that do not fit, are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture_control/frontends/default_token.h"

namespace fp::npapi_plugin {

struct ElementSettings {
  std::optional<int> ctrlType;  // the core's CTRL_TYPE; none keeps the core's default
  std::string fingerInfo = "0000000000";
  std::string token = frontends::kDefaultToken;
  // The element's IMGTYPE is inverted: "1" gives 0, anything else 1. Pages rely on it.
  std::int16_t imgType = 0;
  std::int16_t featureNumThreshold = 7;
  std::int16_t createSPInfo = 1;
  bool autoOpen = true;
  bool onShowError = true;  // kept; it has no effect in the plug-in
  bool soundOn = true;
};

// Reads the element's (name, value) parameters in order.
ElementSettings ReadElementParameters(
    const std::vector<std::pair<std::string_view, std::string_view>>& parameters);

}  // namespace fp::npapi_plugin
