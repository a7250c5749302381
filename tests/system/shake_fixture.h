// What the scenarios of the run share: the three front ends, made once for a suite, and one
// whole capture through any of them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/system/front_end.h"

namespace fp::shake {

// A call of the run that does not return in this time ends the run with its name.
inline constexpr std::chrono::seconds kCallLimit{90};
// Fingers of the print generator whose three impressions enrol reliably.
inline constexpr std::uint64_t kFingers[] = {11, 12, 21, 22, 31, 32, 41, 42, 43, 44, 45, 46, 47};

const char* NameOf(Mode mode);
void PumpFor(std::chrono::milliseconds time);
// FP_SHAKE_TRACE=1: every call is printed with its answer.
bool Trace();

class Shake : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Create, open, capture, fetch, close and destroy; empty when all went well, else what did not.
  static std::string Capture(FrontEnd& frontEnd, Mode mode, Random& random);

  static inline std::array<std::unique_ptr<FrontEnd>, 3> frontEnds_;

 private:
  static std::string CaptureIn(FrontEnd& frontEnd, Mode mode, Random& random);
};

}  // namespace fp::shake
