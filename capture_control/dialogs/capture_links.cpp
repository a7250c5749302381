#include "capture_control/dialogs/capture_links.h"

namespace fp::dialogs {

std::atomic<FEATURE_EVENT_FUNC> g_pFeatureEventFunc{nullptr};

void CallFeatureEventFunc() {
  if (const FEATURE_EVENT_FUNC callback = g_pFeatureEventFunc.load()) callback();
}

}  // namespace fp::dialogs
