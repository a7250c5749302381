#pragma once
// The state of one engine instance: every tuning value, the record content switches, the
// matcher's tolerances and coefficients, the thresholds, the device profile and the matcher's
// work area. Byte fields are unsigned 8-bit, all others signed 32-bit. A context is used by one
// thread at a time.

#include <cstdint>

#include "algorithm/fp_algorithm.h"

namespace fp {
struct MatchWorkArea;
}  // namespace fp

struct FPAlgContext {
  // Extraction.
  std::uint8_t clarityLimit = 0;  // accepted when the mean foreground clarity is below this
  int adaptiveBinarize = 0;       // nonzero: two-window binarisation with quality bands
  int binWindowA = 0;
  int binWindowMean = 0;
  int binWindowB = 0;
  std::uint8_t binBand1 = 0;
  std::uint8_t binBand2 = 0;
  std::uint8_t pixelContrastMin = 0;
  std::uint8_t blockContrastMin = 0;
  std::uint8_t foregroundClarityMax = 0;
  std::uint8_t blockUsableMax = 0;
  int orientSmoothPasses = 0;
  std::uint8_t dirClarityHigh = 0;
  std::uint8_t dirClarityLow = 0;
  int dirLevelBase = 0;
  int dirLevelCount = 0;
  int thinIterations = 0;
  int rejectFacingPairs = 0;
  int textureTest = 0;
  // Record writing.
  int maxMinutiae = 0;
  int storeMinutiaQuality = 0;
  int storeSingularPoints = 0;
  int maxSingularPoints = 0;
  int coresOnly = 0;
  int storeOrientationMap = 0;
  // Extraction windows (half-sizes unless noted) and switches.
  int meanWindow = 0;
  int contrastWindow = 0;
  int qualityMapWindow = 0;
  int binSmoothWindow = 0;
  int orientWindow = 0;
  int orientSmoothWindow = 0;
  int dirFilterWindow = 0;
  int clarityWindow = 0;
  int squaredDifferences = 0;
  int fillMaskHoles = 0;
  int dilateMask = 0;
  int extraMeanPass = 0;
  int foregroundWindow = 0;
  int rawResult = 0;  // nonzero: extraction answers its mean clarity instead of accept/reject
  // Created by the first match or merge, freed by FPAlgFree; owned by this context.
  fp::MatchWorkArea* matchWork = nullptr;
  // Matching.
  int pairLengthTolerance = 0;
  int pairAngleTolerance = 0;
  int maxProbePairs = 0;
  int maxGalleryPairs = 0;
  int minPairLength = 0;
  int maxPairLength = 0;
  int coreDistWeight = 0;
  int coreDistDivisor = 0;
  int coreDistSlack = 0;
  int minutiaQualityWeight = 0;
  int minutiaQualityDivisor = 0;
  int minPairNorm = 0;
  int scoreScale = 0;
  int rescoreLow = 0;
  int rescoreHigh = 0;
  int imageQualityFactor = 0;
  int securityLevel = 0;
  int minutiaQualityWeighting = 0;
  int orientationMapFactor = 0;
  int coreDistanceFeature = 0;
  int oneToOne = 0;
  int pairMode = 0;  // 0 or kPairModeSmall
  int normScale = 0;
  int normOffset = 0;
  int matchThreshold = 0;  // a comparison matches when its similarity is above this
  int maxRotation = 0;     // 1.5-degree units either way, 0..120
  // Enrolment: least pairwise similarity of the three impressions.
  int enrolThreshold = 0;
  int deviceProfile = 0;  // the device profile last applied

  bool operator==(const FPAlgContext&) const = default;
};

namespace fp {

// Parameter codes of the tuning fields; the named codes are in fp_algorithm.h.
enum ParameterCode : int {
  kParamClarityLimit = 10000,
  kParamAdaptiveBinarize = 10001,
  kParamAcceptedNoEffect = 10002,
  kParamBinWindowA = 10003,
  kParamBinWindowMean = 10004,
  kParamBinWindowB = 10005,
  kParamBinBand1 = 10006,
  kParamBinBand2 = 10007,
  kParamPixelContrastMin = 10008,
  kParamBlockContrastMin = 10009,
  kParamForegroundClarityMax = 10010,
  kParamBlockUsableMax = 10011,
  kParamOrientSmoothPasses = 10012,
  kParamDirClarityHigh = 10013,
  kParamDirClarityLow = 10014,
  kParamDirLevelBase = 10015,
  kParamDirLevelCount = 10016,
  kParamThinIterations = 10017,
  kParamRejectFacingPairs = 10018,
  kParamTextureTest = 10019,
  kParamMaxMinutiae = 10020,
  kParamStoreMinutiaQuality = 10021,
  kParamStoreSingularPoints = 10022,
  kParamMaxSingularPoints = 10023,
  kParamCoresOnly = 10024,
  kParamStoreOrientationMap = 10025,
  kParamMeanWindow = 10026,
  kParamContrastWindow = 10027,
  kParamQualityMapWindow = 10028,
  kParamBinSmoothWindow = 10029,
  kParamOrientWindow = 10030,
  kParamOrientSmoothWindow = 10031,
  kParamDirFilterWindow = 10032,
  kParamClarityWindow = 10033,
  kParamSquaredDifferences = 10034,
  kParamFillMaskHoles = 10035,
  kParamDilateMask = 10036,
  kParamExtraMeanPass = 10037,
  kParamForegroundWindow = 10038,
  kParamRawResult = 11000,
  kParamPairLengthTolerance = 20000,
  kParamPairAngleTolerance = 20001,
  kParamMaxProbePairs = 20003,
  kParamMaxGalleryPairs = 20004,
  kParamMinPairLength = 20005,
  kParamMaxPairLength = 20006,
  kParamCoreDistWeight = 20007,
  kParamCoreDistDivisor = 20008,
  kParamCoreDistSlack = 20009,
  kParamMinutiaQualityWeight = 20010,
  kParamMinutiaQualityDivisor = 20011,
  kParamMinPairNorm = 20012,
  kParamScoreScale = 20013,
  kParamRescoreLow = 20014,
  kParamRescoreHigh = 20015,
  kParamImageQualityFactor = 20016,
  kParamMinutiaQualityWeighting = 20017,
  kParamOrientationMapFactor = 20018,
  kParamCoreDistanceFeature = 20019,
  kParamOneToOne = 20020,
  kParamNormScale = 20021,
  kParamNormOffset = 20022,
};

// The second pair-budget mode of ALGPARAM_PAIR_MODE.
inline constexpr int kPairModeSmall = 256;

// The sensor resolution assumed before any creation gives one.
inline constexpr int kDefaultResolution = 500;

// The process-wide sensor resolution in dots per inch, read by every extraction. Set by
// FPAlgCreate with a positive value; the last setting wins for every context.
int SensorResolution();
void SetSensorResolution(int dpi);

// Gives a zero-filled context the state that FPAlgCreate promises: device profile 0, the pair
// budget of mode 0, security level 0, full record content and the default thresholds.
void InitializeContext(FPAlgContext& context);

// A context as FPAlgCreate leaves it (without a work area).
FPAlgContext DefaultContext();

// The parameter setter behind FPAlgSetParameter, with its results (fp_algorithm.h).
int SetParameter(FPAlgContext* context, int code, int value);

}  // namespace fp
