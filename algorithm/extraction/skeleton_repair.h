#pragma once
// The skeleton repair between thinning and minutiae detection: BridgeRidgeGaps, then
// CleanSkeleton.

#include "algorithm/extraction/repair_bridge.h"
#include "algorithm/extraction/repair_clean.h"
