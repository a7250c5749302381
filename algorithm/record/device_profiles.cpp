/*
 * Fills a context's tuning fields for a device profile and looks up the scale and offset that
 * normalise its scores. A profile is a full set of base values with a few fields then overwritten,
 * so it is applied in that order. The profile, pair mode and security level are stored in the
 * context and together choose one table cell. Setting the profile or the pair mode repeats the
 * lookup at once; code that writes securityLevel directly has to call ComputeScoreCoefficients
 * itself.
 */
#include "algorithm/record/device_profiles.h"

#include <array>

namespace fp {
namespace {

// Each code here also has a row in kCoefficients. A code added without a row would be accepted but
// leave the coefficients of the previously applied profile in place.
constexpr std::array kProfiles = {0,   100, 200, 300, 400,  500,  600,
                                  700, 800, 810, 900, 1000, 1100, 1200};

struct Coefficients {
  int scale;
  int offset;
};

// Per profile: pair mode 0 at levels 0, 1, 2, then pair mode 256 at levels 0, 1, 2.
struct CoefficientRow {
  int profile;
  std::array<Coefficients, 6> cells;
};

// Shared by the four profiles 0, 800, 810 and 1200, so an edit here changes the scores of all of
// them.
constexpr std::array<Coefficients, 6> kBaseCoefficients = {
    {{929, 2898}, {880, 1362}, {535, 1360}, {788, 2361}, {764, -57}, {461, 32}}};

// Rows are found by their profile code, so their order is free, but the order of the six cells
// within a row is fixed by the column arithmetic in ComputeScoreCoefficients.
constexpr std::array<CoefficientRow, 14> kCoefficients = {{
    {0, kBaseCoefficients},
    {800, kBaseCoefficients},
    {810, kBaseCoefficients},
    {1200, kBaseCoefficients},
    {100, {{{1015, 3821}, {971, 2197}, {578, 1792}, {1000, 0}, {955, -3075}, {573, -3092}}}},
    {200,
     {{{2200, -6318}, {2006, -8725}, {1153, -5571}, {1492, -5578}, {1249, -7476}, {750, -4592}}}},
    {300,
     {{{2391, -1822}, {2394, -6096}, {1317, -3111}, {2069, -6435}, {1714, -7682}, {903, -2123}}}},
    {400, {{{1640, -793}, {1428, -1627}, {876, -1178}, {1122, -744}, {978, -3189}, {636, -2218}}}},
    {500, {{{1470, 572}, {1332, -315}, {857, -890}, {1153, 262}, {1045, -1938}, {686, -2762}}}},
    {600, {{{1475, 894}, {1365, -1052}, {903, -1894}, {1151, -2015}, {1027, -4866}, {694, -5109}}}},
    {700, {{{739, 894}, {629, -714}, {419, -1819}, {977, -2462}, {782, -4637}, {569, -5802}}}},
    {900, {{{578, 4669}, {553, 2698}, {406, -1609}, {642, -750}, {585, -4490}, {391, -5905}}}},
    {1000,
     {{{1911, -3207}, {1766, -5212}, {1047, -4266}, {1541, -3387}, {1384, -6392}, {826, -4858}}}},
    {1100, {{{1514, -528}, {1378, -2507}, {783, -1512}, {1095, -729}, {933, -3172}, {644, -5583}}}},
}};

// The values every profile starts from (profile 0's).
void WriteBaseProfile(FPAlgContext& c) {
  c.clarityLimit = 120;
  c.adaptiveBinarize = 1;
  c.binWindowA = 3;
  c.binWindowMean = 5;
  c.binWindowB = 7;
  c.binBand1 = 130;
  c.binBand2 = 115;
  c.pixelContrastMin = 19;
  c.blockContrastMin = 17;
  c.foregroundClarityMax = 196;
  c.blockUsableMax = 207;
  c.orientSmoothPasses = 2;
  c.dirClarityHigh = 30;
  c.dirClarityLow = 20;
  c.dirLevelBase = 0;
  c.dirLevelCount = 4;
  c.thinIterations = 12;
  c.rejectFacingPairs = 1;
  c.textureTest = 1;
  c.maxMinutiae = 1024;
  c.storeSingularPoints = 1;
  c.maxSingularPoints = 64;
  c.coresOnly = 0;
  c.meanWindow = 4;
  c.contrastWindow = 128;
  c.qualityMapWindow = 16;
  c.binSmoothWindow = 16;
  c.orientWindow = 12;
  c.orientSmoothWindow = 12;
  c.dirFilterWindow = 12;
  c.clarityWindow = 12;
  c.squaredDifferences = 0;
  c.fillMaskHoles = 0;
  c.dilateMask = 0;
  c.extraMeanPass = 0;
  c.foregroundWindow = 16;
  c.pairLengthTolerance = 13;
  c.pairAngleTolerance = 9;
  c.minPairLength = 50;
  c.maxPairLength = 150;
  c.coreDistWeight = 30;
  // The divisor is the square of coreDistWeight, 30 x 30 = 900; profiles 600 and 700 keep that
  // relation with 34 and 1156.
  c.coreDistDivisor = 900;
  c.coreDistSlack = 40;
  c.minutiaQualityWeight = 30;
  c.minutiaQualityDivisor = 900;
  c.minPairNorm = 100;
  // Twice minPairNorm, here and in each profile that changes the pair, such as 50 and 100 for
  // profile 300.
  c.scoreScale = 200;
  c.imageQualityFactor = 1;
  c.coreDistanceFeature = 0;
  c.oneToOne = 1;
}

// Expects the base values to be in place already: a case lists just the fields in which its
// profile departs from them, so running it alone would mix two profiles.
void WriteProfileDifferences(FPAlgContext& c, int profile) {
  switch (profile) {
    case 200:
      c.binBand1 = 145;
      c.foregroundClarityMax = 185;
      c.meanWindow = 6;
      c.orientWindow = 24;
      c.clarityWindow = 20;
      c.squaredDifferences = 1;
      c.fillMaskHoles = 1;
      c.pairLengthTolerance = 12;
      c.minPairLength = 20;
      break;
    case 300:
      c.clarityLimit = 110;
      c.binBand1 = 102;
      c.binBand2 = 92;
      c.pairLengthTolerance = 14;
      c.pairAngleTolerance = 10;
      c.minPairLength = 10;
      c.maxPairLength = 300;
      c.minPairNorm = 50;
      c.scoreScale = 100;
      break;
    case 400:
      c.binBand1 = 145;
      c.binBand2 = 110;
      c.squaredDifferences = 1;
      c.fillMaskHoles = 1;
      c.pairLengthTolerance = 12;
      c.minPairLength = 20;
      break;
    case 500:
      c.foregroundClarityMax = 180;
      c.pairLengthTolerance = 12;
      c.minPairLength = 20;
      c.maxPairLength = 200;
      break;
    case 600:
      c.clarityLimit = 90;
      c.binBand1 = 147;
      c.binBand2 = 125;
      c.pixelContrastMin = 17;
      c.rejectFacingPairs = 0;
      c.minPairLength = 35;
      c.maxPairLength = 300;
      c.coreDistWeight = 34;
      c.coreDistDivisor = 1156;
      c.coreDistSlack = 45;
      // These replace the budget chosen by the pair mode without changing pairMode. A later
      // SetPairMode call overwrites both, so the order of the two calls decides which budget
      // holds.
      c.maxProbePairs = 650;
      c.maxGalleryPairs = 1300;
      break;
    case 700:
      c.binBand1 = 147;
      c.binBand2 = 126;
      c.foregroundClarityMax = 185;
      c.meanWindow = 16;
      c.contrastWindow = 16;
      c.minPairLength = 25;
      c.maxPairLength = 220;
      c.coreDistWeight = 34;
      c.coreDistDivisor = 1156;
      c.coreDistSlack = 45;
      c.minPairNorm = 300;
      c.scoreScale = 600;
      c.coreDistanceFeature = 1;
      break;
    case 900:
      c.foregroundClarityMax = 130;
      c.orientWindow = 20;
      c.orientSmoothWindow = 20;
      c.dirFilterWindow = 20;
      c.extraMeanPass = 1;
      c.pairLengthTolerance = 16;
      c.minPairLength = 20;
      c.minPairNorm = 130;
      c.scoreScale = 260;
      break;
    case 1000:
      c.orientWindow = 16;
      c.orientSmoothWindow = 16;
      c.clarityWindow = 16;
      c.pairLengthTolerance = 14;
      c.minPairLength = 20;
      c.minPairNorm = 70;
      c.scoreScale = 140;
      break;
    case 1100:
      c.dilateMask = 1;
      c.minPairLength = 20;
      break;
    default:  // 0, 100, 800, 810, 1200: the base values
      break;
  }
}

}  // namespace

bool IsDeviceProfile(int profile) {
  for (const int known : kProfiles) {
    if (known == profile) return true;
  }
  return false;
}

void ApplyDeviceProfile(FPAlgContext& context, int profile) {
  // Profiles 200 and 400 keep the binarisation mode the caller chose.
  const int adaptiveBinarize = context.adaptiveBinarize;
  WriteBaseProfile(context);
  // The base profile has just set the mode to 1, so the saved value is put back. A context holding
  // 0 still holds 0 after profile 400, but holds 1 after profile 500.
  if (profile == 200 || profile == 400) context.adaptiveBinarize = adaptiveBinarize;
  WriteProfileDifferences(context, profile);
  // Has to precede the lookup, which reads the profile from the context and would otherwise pick
  // the old profile's row.
  context.deviceProfile = profile;
  ComputeScoreCoefficients(context);
}

void SetPairMode(FPAlgContext& context, int mode) {
  // The gallery budget is twice the probe budget in both modes: 150 and 300, or 700 and 1400.
  context.maxProbePairs = mode == kPairModeSmall ? 150 : 700;
  context.maxGalleryPairs = mode == kPairModeSmall ? 300 : 1400;
  context.rescoreLow = 20;
  context.rescoreHigh = 500;
  context.pairMode = mode;
  ComputeScoreCoefficients(context);
}

// The column is 0 or 3 for the pair mode plus the security level. Profile 500 in mode 256 at level
// 1 gives column 3 + 1 = 4, hence scale 1045 and offset -1938.
void ComputeScoreCoefficients(FPAlgContext& context) {
  int column = 0;
  if (context.pairMode == kPairModeSmall) {
    column = 3;
  } else if (context.pairMode != 0) {
    return;
  }
  // Keeps the column within 0..5, the bounds of a row's cells, which are indexed without a check.
  if (context.securityLevel < 0 || context.securityLevel > 2) return;
  column += context.securityLevel;
  for (const CoefficientRow& row : kCoefficients) {
    if (row.profile == context.deviceProfile) {
      context.normScale = row.cells[column].scale;
      context.normOffset = row.cells[column].offset;
      return;
    }
  }
}

}  // namespace fp
