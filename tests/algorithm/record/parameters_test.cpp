#include <gtest/gtest.h>

#include <functional>

#include "algorithm/fp_algorithm.h"
#include "algorithm/record/context.h"

namespace fp {
namespace {

struct SetterCase {
  const char* what;
  int code;
  int value;
  int result;
  // The change expected on a fresh context; none when the setter must leave it as it was.
  std::function<void(FPAlgContext&)> change;
};

TEST(ParameterSetter, ResultsAndStoredValues) {
  const SetterCase cases[] = {
      {"rotation clamped high", ALGPARAM_MAX_ROTATION, 500, 0,
       [](auto& c) { c.maxRotation = 120; }},
      {"rotation clamped low", ALGPARAM_MAX_ROTATION, -3, 0, [](auto& c) { c.maxRotation = 0; }},
      {"threshold negative", ALGPARAM_MATCH_THRESHOLD, -7, 0,
       [](auto& c) { c.matchThreshold = 0; }},
      {"enrol threshold", ALGPARAM_ENROL_THRESHOLD, 80, 0, [](auto& c) { c.enrolThreshold = 80; }},
      {"byte field high", kParamClarityLimit, 300, 0, [](auto& c) { c.clarityLimit = 255; }},
      {"byte field low", kParamClarityLimit, -1, 0, [](auto& c) { c.clarityLimit = 0; }},
      {"byte field", kParamDirClarityLow, 33, 0, [](auto& c) { c.dirClarityLow = 33; }},
      {"count negative", kParamMaxPairLength, -9, 0, [](auto& c) { c.maxPairLength = 0; }},
      {"count", kParamForegroundWindow, 9, 0, [](auto& c) { c.foregroundWindow = 9; }},
      {"switch keeps sign", kParamNormOffset, -77, 0, [](auto& c) { c.normOffset = -77; }},
      {"switch keeps sign", kParamRawResult, -2, 0, [](auto& c) { c.rawResult = -2; }},
      {"accepted, no effect", kParamAcceptedNoEffect, 5, 0, {}},
      {"unlisted high code", 20002, 1, FPALG_CODE_NOT_ACCEPTED, {}},
      {"unlisted high code", 10039, 1, FPALG_CODE_NOT_ACCEPTED, {}},
      {"unlisted low code", 5, 1, FPALG_CODE_NOT_ACCEPTED, {}},
      {"negative code", -10000, 1, FPALG_CODE_NOT_ACCEPTED, {}},
      {"reserved", 12, 1, FPALG_CODE_RESERVED, {}},
      {"reserved", 0, 0, FPALG_CODE_RESERVED, {}},
      {"bad profile", ALGPARAM_DEVICE_PROFILE, 150, FPALG_VALUE_REFUSED, {}},
      {"bad level", ALGPARAM_SECURITY_LEVEL, 3, FPALG_VALUE_REFUSED, {}},
      {"bad pair mode", ALGPARAM_PAIR_MODE, 1, FPALG_VALUE_REFUSED, {}},
      {"bad content", ALGPARAM_RECORD_CONTENT, 3, FPALG_VALUE_REFUSED, {}},
      {"content 1", ALGPARAM_RECORD_CONTENT, 1, 0, [](auto& c) { c.storeOrientationMap = 0; }},
      {"content 2", ALGPARAM_RECORD_CONTENT, 2, 0,
       [](auto& c) { c.storeOrientationMap = c.storeMinutiaQuality = 0; }},
      {"profile that only renames", ALGPARAM_DEVICE_PROFILE, 800, 0,
       [](auto& c) { c.deviceProfile = 800; }},
      {"pair mode 256", ALGPARAM_PAIR_MODE, 256, 0,
       [](auto& c) {
         c.pairMode = 256;
         c.maxProbePairs = 150;
         c.maxGalleryPairs = 300;
         c.normScale = 788;
         c.normOffset = 2361;
       }},
      {"security level 2", ALGPARAM_SECURITY_LEVEL, 2, 0,
       [](auto& c) {
         c.securityLevel = 2;
         c.orientationMapFactor = c.minutiaQualityWeighting = 0;
         c.normScale = 535;
         c.normOffset = 1360;
       }},
  };
  for (const SetterCase& test : cases) {
    FPAlgContext context = DefaultContext();
    FPAlgContext expected = context;
    if (test.change) test.change(expected);
    EXPECT_EQ(SetParameter(&context, test.code, test.value), test.result) << test.what;
    EXPECT_EQ(context, expected) << test.what << " (code " << test.code << ")";
  }
  EXPECT_EQ(SetParameter(nullptr, ALGPARAM_MATCH_THRESHOLD, 1), FPALG_NULL_CONTEXT);
}

TEST(ParameterSetter, DefaultsAreThoseOfTheFieldTable) {
  const FPAlgContext c = DefaultContext();
  EXPECT_EQ(c.clarityLimit, 120);
  EXPECT_EQ(c.contrastWindow, 128);
  EXPECT_EQ(c.blockUsableMax, 207);
  EXPECT_EQ(c.maxProbePairs, 700);
  EXPECT_EQ(c.maxGalleryPairs, 1400);
  EXPECT_EQ(c.normScale, 929);
  EXPECT_EQ(c.normOffset, 2898);
  EXPECT_EQ(c.matchThreshold, 37);
  EXPECT_EQ(c.enrolThreshold, 63);
  EXPECT_EQ(c.maxRotation, 120);
  EXPECT_EQ(c.storeOrientationMap, 1);
  EXPECT_EQ(c.orientationMapFactor, 1);
  EXPECT_EQ(c.oneToOne, 1);
  EXPECT_EQ(c.matchWork, nullptr);
}

TEST(ParameterSetter, ProfilesDependOnWhatWasSetBefore) {
  FPAlgContext context = DefaultContext();
  ASSERT_EQ(SetParameter(&context, kParamAdaptiveBinarize, 0), 0);
  ASSERT_EQ(SetParameter(&context, ALGPARAM_DEVICE_PROFILE, 200), 0);
  EXPECT_EQ(context.adaptiveBinarize, 0) << "profile 200 keeps the binarisation mode";
  EXPECT_EQ(context.orientWindow, 24);
  EXPECT_EQ(context.normScale, 2200);
  ASSERT_EQ(SetParameter(&context, ALGPARAM_DEVICE_PROFILE, 300), 0);
  EXPECT_EQ(context.adaptiveBinarize, 1) << "profile 300 restores it";
  EXPECT_EQ(context.orientWindow, 12) << "profile 300 writes profile 0's value back";
  EXPECT_EQ(context.maxPairLength, 300);

  // Pair mode and security level select the coefficient cell of the current profile.
  context = DefaultContext();
  ASSERT_EQ(SetParameter(&context, ALGPARAM_PAIR_MODE, 256), 0);
  ASSERT_EQ(SetParameter(&context, ALGPARAM_SECURITY_LEVEL, 1), 0);
  EXPECT_EQ(context.normScale, 764);
  EXPECT_EQ(context.normOffset, -57);
  ASSERT_EQ(SetParameter(&context, ALGPARAM_DEVICE_PROFILE, 1100), 0);
  EXPECT_EQ(context.normScale, 933);
  EXPECT_EQ(context.normOffset, -3172);
  EXPECT_EQ(context.maxProbePairs, 150) << "only profile 600 writes the pair budget";
  ASSERT_EQ(SetParameter(&context, ALGPARAM_DEVICE_PROFILE, 600), 0);
  EXPECT_EQ(context.maxProbePairs, 650);
  EXPECT_EQ(context.maxGalleryPairs, 1300);
  EXPECT_EQ(context.pairMode, 256);
}

}  // namespace
}  // namespace fp
