/*
 * Checks the matcher's integer geometry against floating-point formulas and hand-worked cases. The
 * odd square root comes first, since IntegerDistance is held to the same rule, and the arctangent
 * table comes before the directions looked up with it. Angles count 240 steps to the turn.
 */
#include "algorithm/matching/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace fp {
namespace {

long RoundHalfAwayFromZero(double value) {
  // For example 2.5 gives 3 and -2.5 gives -3.
  return static_cast<long>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// The rule of the odd root over every square up to the limit, and its two ends.
TEST(OddSquareRoot, FollowsItsRuleUpToTheLimit) {
  constexpr std::int64_t kLimit = std::int64_t{8192} * 8192;
  std::int64_t wrong = 0;
  // Over 67 million values are tried, so violations are counted and reported once at the end.
  for (std::int64_t squared = 0; squared <= kLimit; ++squared) {
    const std::int64_t r = OddSquareRoot(squared);
    // The root r is odd, with (r - 1)² <= squared < (r + 1)². So 15 gives 3, since 4 <= 15 < 16,
    // and 16 already gives 5.
    if (r % 2 != 1 || (r - 1) * (r - 1) > squared || squared >= (r + 1) * (r + 1)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  // Negative input is answered like 0.
  EXPECT_EQ(OddSquareRoot(-5), 1);
  EXPECT_EQ(OddSquareRoot(kLimit + 1), kDistanceOutOfRange);
}

TEST(TrigTables, FollowTheirRule) {
  for (int e = 0; e < 50; ++e) {
    for (int f = 0; f < 50; ++f) {
      // The first index is the y part, so e = f = 1 gives 30, an eighth of a turn. The zero vector
      // has no angle and is fixed at 60.
      const long expected =
          e == 0 && f == 0 ? 60 : std::lround(std::atan2(e, f) * 120.0 / std::numbers::pi);
      EXPECT_EQ(kArctangent[e][f], expected) << e << ", " << f;
    }
  }
  for (int i = 0; i < 240; ++i) {
    // One step is 1.5 degrees: index 20 is 30 degrees, with a sine of 5000.
    const double radians = i * 1.5 * std::numbers::pi / 180.0;
    EXPECT_EQ(kSine[i], RoundHalfAwayFromZero(10000.0 * std::sin(radians))) << i;
    EXPECT_EQ(kCosine[i], RoundHalfAwayFromZero(10000.0 * std::cos(radians))) << i;
  }
}

TEST(IntegerDistance, IsTheOddRootOfTheSquaredLength) {
  for (int a = 0; a <= 200; ++a) {
    for (int b = 0; b <= 200; b += 7) {
      const std::int64_t squared = a * a + b * b;
      const std::int64_t r = IntegerDistance(a, b);
      ASSERT_EQ(r % 2, 1) << a << ", " << b;
      ASSERT_LE((r - 1) * (r - 1), squared) << a << ", " << b;
      ASSERT_LT(squared, (r + 1) * (r + 1)) << a << ", " << b;
      ASSERT_EQ(IntegerDistance(-a, b), r);
    }
  }
}

TEST(IntegerDistance, KnownValuesAndRange) {
  struct Case {
    std::int64_t a, b;
    int distance;
  };
  // From 8192 upward the answer stays at 8193. The pair 6000, 6000 gets there through its sum of
  // 72000000, above 8192² = 67108864. The last case would square to 2^80, more than 64 bits hold.
  const Case cases[] = {
      {3, 4, 5},
      {0, 0, 1},
      {2, 0, 3},
      {0, 3, 3},
      {0, 4, 5},
      {0, 15, 15},
      {0, 16, 17},
      {8192, 0, 8193},
      {8192, 1, 8193},
      {8193, 0, 8193},
      {6000, 6000, 8193},
      {-9000, 0, 8193},
      {INT64_C(1) << 40, 0, 8193},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntegerDistance(c.a, c.b), c.distance) << c.a << ", " << c.b;
  }
}

TEST(LookupDirection, MeasuresFromPlusXTowardPlusY) {
  struct Case {
    int dx, dy, direction;
  };
  const Case cases[] = {
      {10, 0, 0},
      {0, 10, 60},
      {-10, 0, 120},
      {0, -10, 180},
      {10, 10, 30},
      {10, -10, 210},
      {0, 0, 180},
      {-10, 10, 90},
      {-10, -10, 150},
      // Long vectors are halved into the table; 240 wraps to 0.
      {1000, 1, 0},
      {1, 1000, 60},
      {1000, -3, 0},
      {-70000, 1, 120},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VectorDirection(c.dx, c.dy), c.direction) << c.dx << ", " << c.dy;
    // The same vector given as two points, the target first and the origin second.
    EXPECT_EQ(LookupDirection(100 + c.dx, 50 + c.dy, 100, 50), c.direction) << c.dx << ", " << c.dy;
  }
}

}  // namespace
}  // namespace fp
