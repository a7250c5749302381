#include "api_server/server_parameters.h"

#include "api_server/result_codes.h"

namespace fp::api {

short ServerParameters::Set(int group, int code, int value) {
  const std::lock_guard lock(mutex_);
  switch (group) {
    case kGroupCapture:
      switch (code) {
        case kParamImageSource:
          if (value != 0 && value != 1) return kErrImageSource;
          settings_.imageSource = value;
          return kOk;
        case kParamMinFeatureNum:
          settings_.minFeatureNum = value;
          return kOk;
        case kParamRecordExtension:
          settings_.recordExtension = value;
          return kOk;
        case kParamExtraFlip:
          settings_.extraFlip = value;
          return kOk;
        case kParamOutputEncoding:
          settings_.outputEncoding = value;
          return kOk;
        default:
          return kErrParameterCode;
      }
    case kGroupAlgorithm:
      // Not tested here: the engine answers for its codes when the pairs reach it.
      algorithmPairs_.emplace_back(code, value);
      algorithmDirty_ = true;
      return kOk;
    case kGroupDevice:
      if (code == kParamNoAidPrefix) settings_.noAidPrefix = value;
      return kOk;
    case kGroupEngine:
      if (code == kParamArithFlag) settings_.arithFlag = value;
      return kOk;
    default:
      return kErrParameterGroup;
  }
}

short ServerParameters::Get(int group, int code, int& value) const {
  const std::lock_guard lock(mutex_);
  value = 0;
  if (group == kGroupAlgorithm) return kErrAlgorithmUnreadable;
  if (group != kGroupCapture) return kErrParameterGroup;
  switch (code) {
    case kParamImageSource:
      value = settings_.imageSource;
      return kOk;
    case kParamMinFeatureNum:
      value = settings_.minFeatureNum;
      return kOk;
    case kParamRecordExtension:
      value = settings_.recordExtension;
      return kOk;
    case kParamExtraFlip:
      value = settings_.extraFlip;
      return kOk;
    default:
      return kErrParameterCode;
  }
}

CaptureSettings ServerParameters::Settings() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

bool ServerParameters::TakePendingAlgorithmPairs(AlgorithmPairs& pairs) {
  const std::lock_guard lock(mutex_);
  if (!algorithmDirty_) return false;
  pairs = algorithmPairs_;
  algorithmDirty_ = false;
  return true;
}

void ServerParameters::ClearNoAidPrefix() {
  const std::lock_guard lock(mutex_);
  settings_.noAidPrefix = 0;
}

}  // namespace fp::api
