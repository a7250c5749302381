#pragma once
// Device profiles and the score coefficients that go with them.

#include "algorithm/record/context.h"

namespace fp {

// True for the profile codes that ALGPARAM_DEVICE_PROFILE accepts.
bool IsDeviceProfile(int profile);

// Writes the profile's tuning fields (the fields no profile touches keep their values), sets
// deviceProfile and recomputes the coefficients. The profile must be one IsDeviceProfile takes.
void ApplyDeviceProfile(FPAlgContext& context, int profile);

// Sets the pair budget of pair mode 0 or kPairModeSmall, the re-score band and pairMode, and
// recomputes the coefficients.
void SetPairMode(FPAlgContext& context, int mode);

// Sets normScale and normOffset from deviceProfile, pairMode and securityLevel; a combination
// outside the table leaves both unchanged.
void ComputeScoreCoefficients(FPAlgContext& context);

}  // namespace fp
