/*
 * Changes one setting of an algorithm context, chosen by a numeric code. Codes from
 * kParamClarityLimit upwards stand for a single field and are looked up in two tables that pair a
 * code with a member pointer; lower codes go through a switch, where one code may set several
 * fields. Some codes bring an out-of-range value into range and others refuse it, and a refused
 * value leaves the context as it was. Several codes write the same fields, so the order of calls
 * matters: the later one wins.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "algorithm/record/context.h"
#include "algorithm/record/device_profiles.h"

namespace fp {
namespace {

// How a direct field takes the value it is given.
enum class Rule { kClampToByte, kNegativeAsZero, kAsGiven };

// The target is one byte wide, so SetDirectField limits the value before storing it: 300 becomes
// 255, where a plain cast would give 44.
struct ByteField {
  int code;
  std::uint8_t FPAlgContext::*field;
};

// The rule settles only what happens below zero; no upper limit is applied to these fields.
struct IntField {
  int code;
  int FPAlgContext::*field;
  Rule rule;
};

// The member pointer type admits only byte fields here, so an int field listed by mistake does not
// compile.
constexpr std::array kByteFields = {
    ByteField{kParamClarityLimit, &FPAlgContext::clarityLimit},
    ByteField{kParamBinBand1, &FPAlgContext::binBand1},
    ByteField{kParamBinBand2, &FPAlgContext::binBand2},
    ByteField{kParamPixelContrastMin, &FPAlgContext::pixelContrastMin},
    ByteField{kParamBlockContrastMin, &FPAlgContext::blockContrastMin},
    ByteField{kParamForegroundClarityMax, &FPAlgContext::foregroundClarityMax},
    ByteField{kParamBlockUsableMax, &FPAlgContext::blockUsableMax},
    ByteField{kParamDirClarityHigh, &FPAlgContext::dirClarityHigh},
    ByteField{kParamDirClarityLow, &FPAlgContext::dirClarityLow},
};

// A count given as -3 is stored as 0.
constexpr Rule kCount = Rule::kNegativeAsZero;
// The value is not reduced to 0 or 1. The record encoder tests its switches against 0, so 5 or -1
// turns them on as well.
constexpr Rule kSwitch = Rule::kAsGiven;

// A new direct field needs an entry here and a code of at least kParamClarityLimit, or
// SetParameter never gets as far as this table. The first entry with the code wins, so a repeated
// code would leave the later entry without effect. normScale and normOffset use kSwitch although
// they sit beside scoring numbers: for them it means that negative values are kept.
constexpr std::array kIntFields = {
    IntField{kParamAdaptiveBinarize, &FPAlgContext::adaptiveBinarize, kSwitch},
    IntField{kParamBinWindowA, &FPAlgContext::binWindowA, kCount},
    IntField{kParamBinWindowMean, &FPAlgContext::binWindowMean, kCount},
    IntField{kParamBinWindowB, &FPAlgContext::binWindowB, kCount},
    IntField{kParamOrientSmoothPasses, &FPAlgContext::orientSmoothPasses, kCount},
    IntField{kParamDirLevelBase, &FPAlgContext::dirLevelBase, kCount},
    IntField{kParamDirLevelCount, &FPAlgContext::dirLevelCount, kCount},
    IntField{kParamThinIterations, &FPAlgContext::thinIterations, kCount},
    IntField{kParamRejectFacingPairs, &FPAlgContext::rejectFacingPairs, kSwitch},
    IntField{kParamTextureTest, &FPAlgContext::textureTest, kSwitch},
    IntField{kParamMaxMinutiae, &FPAlgContext::maxMinutiae, kCount},
    IntField{kParamStoreMinutiaQuality, &FPAlgContext::storeMinutiaQuality, kSwitch},
    IntField{kParamStoreSingularPoints, &FPAlgContext::storeSingularPoints, kSwitch},
    IntField{kParamMaxSingularPoints, &FPAlgContext::maxSingularPoints, kCount},
    IntField{kParamCoresOnly, &FPAlgContext::coresOnly, kSwitch},
    IntField{kParamStoreOrientationMap, &FPAlgContext::storeOrientationMap, kSwitch},
    IntField{kParamMeanWindow, &FPAlgContext::meanWindow, kCount},
    IntField{kParamContrastWindow, &FPAlgContext::contrastWindow, kCount},
    IntField{kParamQualityMapWindow, &FPAlgContext::qualityMapWindow, kCount},
    IntField{kParamBinSmoothWindow, &FPAlgContext::binSmoothWindow, kCount},
    IntField{kParamOrientWindow, &FPAlgContext::orientWindow, kCount},
    IntField{kParamOrientSmoothWindow, &FPAlgContext::orientSmoothWindow, kCount},
    IntField{kParamDirFilterWindow, &FPAlgContext::dirFilterWindow, kCount},
    IntField{kParamClarityWindow, &FPAlgContext::clarityWindow, kCount},
    IntField{kParamSquaredDifferences, &FPAlgContext::squaredDifferences, kSwitch},
    IntField{kParamFillMaskHoles, &FPAlgContext::fillMaskHoles, kSwitch},
    IntField{kParamDilateMask, &FPAlgContext::dilateMask, kSwitch},
    IntField{kParamExtraMeanPass, &FPAlgContext::extraMeanPass, kSwitch},
    IntField{kParamForegroundWindow, &FPAlgContext::foregroundWindow, kCount},
    IntField{kParamRawResult, &FPAlgContext::rawResult, kSwitch},
    IntField{kParamPairLengthTolerance, &FPAlgContext::pairLengthTolerance, kCount},
    IntField{kParamPairAngleTolerance, &FPAlgContext::pairAngleTolerance, kCount},
    IntField{kParamMaxProbePairs, &FPAlgContext::maxProbePairs, kCount},
    IntField{kParamMaxGalleryPairs, &FPAlgContext::maxGalleryPairs, kCount},
    IntField{kParamMinPairLength, &FPAlgContext::minPairLength, kCount},
    IntField{kParamMaxPairLength, &FPAlgContext::maxPairLength, kCount},
    IntField{kParamCoreDistWeight, &FPAlgContext::coreDistWeight, kCount},
    IntField{kParamCoreDistDivisor, &FPAlgContext::coreDistDivisor, kCount},
    IntField{kParamCoreDistSlack, &FPAlgContext::coreDistSlack, kCount},
    IntField{kParamMinutiaQualityWeight, &FPAlgContext::minutiaQualityWeight, kCount},
    IntField{kParamMinutiaQualityDivisor, &FPAlgContext::minutiaQualityDivisor, kCount},
    IntField{kParamMinPairNorm, &FPAlgContext::minPairNorm, kCount},
    IntField{kParamScoreScale, &FPAlgContext::scoreScale, kCount},
    IntField{kParamRescoreLow, &FPAlgContext::rescoreLow, kCount},
    IntField{kParamRescoreHigh, &FPAlgContext::rescoreHigh, kCount},
    IntField{kParamImageQualityFactor, &FPAlgContext::imageQualityFactor, kSwitch},
    IntField{kParamMinutiaQualityWeighting, &FPAlgContext::minutiaQualityWeighting, kSwitch},
    IntField{kParamOrientationMapFactor, &FPAlgContext::orientationMapFactor, kSwitch},
    IntField{kParamCoreDistanceFeature, &FPAlgContext::coreDistanceFeature, kSwitch},
    IntField{kParamOneToOne, &FPAlgContext::oneToOne, kSwitch},
    IntField{kParamNormScale, &FPAlgContext::normScale, kSwitch},
    IntField{kParamNormOffset, &FPAlgContext::normOffset, kSwitch},
};

int SetDirectField(FPAlgContext& context, int code, int value) {
  // Answered ahead of the lookup: the caller gets success and no field changes.
  if (code == kParamAcceptedNoEffect) return FPALG_OK;
  for (const ByteField& entry : kByteFields) {
    if (entry.code == code) {
      context.*entry.field = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      return FPALG_OK;
    }
  }
  for (const IntField& entry : kIntFields) {
    if (entry.code == code) {
      // Zero is a valid count and can turn a part off: with maxMinutiae at 0 the encoder writes a
      // record without minutiae.
      context.*entry.field = entry.rule == Rule::kNegativeAsZero ? std::max(value, 0) : value;
      return FPALG_OK;
    }
  }
  return FPALG_CODE_NOT_ACCEPTED;
}

// Value 0 stores the orientation map and the minutia qualities, 1 the qualities alone and 2
// neither; singular points are not affected. The same two fields can be set by
// kParamStoreOrientationMap and kParamStoreMinutiaQuality, and this call replaces what those codes
// set before.
int SetRecordContent(FPAlgContext& context, int value) {
  switch (value) {
    case 0:
      context.storeOrientationMap = 1;
      context.storeMinutiaQuality = 1;
      return FPALG_OK;
    case 1:
      context.storeOrientationMap = 0;
      context.storeMinutiaQuality = 1;
      return FPALG_OK;
    case 2:
      context.storeOrientationMap = 0;
      context.storeMinutiaQuality = 0;
      return FPALG_OK;
    default:
      return FPALG_VALUE_REFUSED;
  }
}

// Level 0 turns on both the orientation map factor and the minutia quality weighting, level 1 only
// the weighting and level 2 neither. Values given earlier to these two fields by their direct
// codes are overwritten.
int SetSecurityLevel(FPAlgContext& context, int level) {
  if (level < 0 || level > 2) return FPALG_VALUE_REFUSED;
  context.securityLevel = level;
  context.orientationMapFactor = level == 0 ? 1 : 0;
  context.minutiaQualityWeighting = level == 2 ? 0 : 1;
  // Comes after the assignments, so whatever it takes from the context belongs to the new level.
  ComputeScoreCoefficients(context);
  return FPALG_OK;
}

}  // namespace

int SetParameter(FPAlgContext* context, int code, int value) {
  if (context == nullptr) return FPALG_NULL_CONTEXT;
  // Only codes below the limit reach the switch, so a case added there with a higher code would
  // never run.
  if (code >= kParamClarityLimit) return SetDirectField(*context, code, value);
  switch (code) {
    // These codes have an answer of their own, which lets a caller tell them from unknown ones.
    case 0:
    case 10:
    case 11:
    case 12:
    case 13:
      return FPALG_CODE_RESERVED;
    case ALGPARAM_RECORD_CONTENT:
      return SetRecordContent(*context, value);
    case ALGPARAM_MATCH_THRESHOLD:
      context->matchThreshold = std::max(value, 0);
      return FPALG_OK;
    case ALGPARAM_MAX_ROTATION:
      // Values outside the range are moved to its nearest end and accepted: 200 becomes 120 and -5
      // becomes 0.
      context->maxRotation = std::clamp(value, 0, 120);
      return FPALG_OK;
    case ALGPARAM_SECURITY_LEVEL:
      return SetSecurityLevel(*context, value);
    case ALGPARAM_PAIR_MODE:
      if (value != 0 && value != kPairModeSmall) return FPALG_VALUE_REFUSED;
      SetPairMode(*context, value);
      return FPALG_OK;
    case ALGPARAM_ENROL_THRESHOLD:
      context->enrolThreshold = std::max(value, 0);
      return FPALG_OK;
    case ALGPARAM_DEVICE_PROFILE:
      // The number is tested before anything is applied, so a refusal leaves no half-changed
      // context.
      if (!IsDeviceProfile(value)) return FPALG_VALUE_REFUSED;
      ApplyDeviceProfile(*context, value);
      return FPALG_OK;
    default:
      return FPALG_CODE_NOT_ACCEPTED;
  }
}

}  // namespace fp
