/*
 * Holds the process-wide sensor resolution as a relaxed atomic and builds a context's starting
 * state by layering the device profile, the pair mode and the remaining switches.
 */
#include "algorithm/record/context.h"

#include <atomic>

#include "algorithm/record/device_profiles.h"

namespace fp {
namespace {

// The one piece of process-wide state of the engine.
std::atomic<int> g_sensorResolution{kDefaultResolution};

}  // namespace

int SensorResolution() { return g_sensorResolution.load(std::memory_order_relaxed); }

void SetSensorResolution(int dpi) { g_sensorResolution.store(dpi, std::memory_order_relaxed); }

void InitializeContext(FPAlgContext& context) {
  ApplyDeviceProfile(context, 0);
  SetPairMode(context, 0);
  context.storeOrientationMap = 1;
  context.storeMinutiaQuality = 1;
  context.securityLevel = 0;
  context.orientationMapFactor = 1;
  context.minutiaQualityWeighting = 1;
  // Both setters above computed coefficients with the security level held on entry; this pass uses
  // level 0 and gives scale 929, offset 2898.
  ComputeScoreCoefficients(context);
  context.rawResult = 0;
  context.matchThreshold = 37;
  context.enrolThreshold = 63;
  context.maxRotation = 120;
}

FPAlgContext DefaultContext() {
  FPAlgContext context;
  InitializeContext(context);
  return context;
}

}  // namespace fp
