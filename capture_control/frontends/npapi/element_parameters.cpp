#include "capture_control/frontends/npapi/element_parameters.h"

#include "capture_control/core/public_class.h"
#include "platform/npapi/owners.h"

namespace fp::npapi_plugin {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::optional<int> CtrlTypeNamed(const std::string& word) {
  struct Mode {
    const char* word;
    int ctrlType;
  };
  static constexpr Mode kModes[] = {
      {"REGISTER", dialogs::REGISTER},
      {"VERIFY", dialogs::VERIFY},
      {"REGISTER_POPUP", dialogs::REGISTER_POPUP},
      {"VERIFY_POPUP", dialogs::VERIFY_POPUP},
      {"USBKEY_DEVICE", core::USBKEY_DEVICE},
  };
  for (const Mode& mode : kModes) {
    if (word == mode.word) return mode.ctrlType;
  }
  return std::nullopt;
}

}  // namespace

ElementSettings ReadElementParameters(
    const std::vector<std::pair<std::string_view, std::string_view>>& parameters) {
  ElementSettings s;
  for (const auto& [rawName, rawValue] : parameters) {
    const std::string name = Upper(rawName);
    const std::string value = Upper(rawValue);
    if (name == "TOKEN") {
      if (rawValue.size() == 32) s.token = std::string(rawValue);
    } else if (name == "CTRLTYPE") {
      if (auto type = CtrlTypeNamed(value)) s.ctrlType = type;
    } else if (name == "FINGERINFO") {
      if (rawValue.size() == 10) s.fingerInfo = std::string(rawValue);
    } else if (name == "IMGTYPE") {
      s.imgType = value == "1" ? 0 : 1;
    } else if (name == "FEATURENUMTHRESHOLD") {
      s.featureNumThreshold = static_cast<std::int16_t>(npapi::ReadDecimal(value));
    } else if (name == "CREATESPINFO") {
      s.createSPInfo = value == "0" ? 0 : 1;
    } else if (name == "AUTOOPEN") {
      s.autoOpen = value != "FALSE";
    } else if (name == "ONSHOWERROR") {
      s.onShowError = value != "FALSE";
    } else if (name == "SOUNDON") {
      s.soundOn = value != "FALSE";
    }
  }
  return s;
}

}  // namespace fp::npapi_plugin
