#include "algorithm/enrolment/correspondences.h"

#include <gtest/gtest.h>

#include "algorithm/enrolment/consolidation.h"

namespace fp {
namespace {

using List = CorrespondenceList;

TEST(JoinCorrespondenceChains, MovesEverythingThatSharesAMinutia) {
  struct Case {
    const char* name;
    List list, kept, tangles;
  };
  const Case cases[] = {
      {"one-to-one", {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}, {}},
      // (1, 3) shares minutia 1 with (1, 1), and (4, 3) minutia 3 with (1, 3).
      {"chain",
       {{1, 1}, {2, 2}, {1, 3}, {4, 3}, {5, 5}},
       {{2, 2}, {5, 5}},
       {{1, 3}, {1, 1}, {4, 3}}},
      {"second side", {{7, 0}, {8, 0}, {9, 9}}, {{9, 9}}, {{8, 0}, {7, 0}}},
  };
  for (const Case& c : cases) {
    List list = c.list;
    List tangles = {{99, 99}};
    JoinCorrespondenceChains(list, tangles);
    EXPECT_EQ(list, c.kept) << c.name;
    EXPECT_EQ(tangles, c.tangles) << c.name;
  }
}

TEST(MergeCorrespondences, JoinsBothDirectionsIntoMirroredLists) {
  List kj = {{1, 2}, {3, 4}};
  List jk = {{2, 1}, {6, 5}, {4, 3}, {7, 1}};
  List kjTangles, jkTangles;
  MergeCorrespondences(kj, jk, kjTangles, jkTangles);
  // (7, 1) of jk becomes (1, 7) and tangles with (1, 2).
  EXPECT_EQ(kj, (List{{3, 4}, {5, 6}}));
  EXPECT_EQ(kjTangles, (List{{1, 7}, {1, 2}}));
  EXPECT_EQ(jk, (List{{4, 3}, {6, 5}}));
  EXPECT_EQ(jkTangles, (List{{7, 1}, {2, 1}}));
}

TEST(MeanDirection, TakesTheShortWayRound) {
  struct Case {
    int a, b, c, mean;  // c < 0: a pair
  };
  const Case cases[] = {{230, 10, -1, 0}, {100, 110, -1, 105}, {0, 239, -1, 0},
                        {10, 231, -1, 0}, {200, 10, 20, 237},  {30, 60, 90, 60},
                        {0, 119, -1, 59}, {0, 120, -1, 180}};
  for (const Case& k : cases) {
    const int mean = k.c < 0 ? MeanDirection({k.a, k.b}) : MeanDirection({k.a, k.b, k.c});
    EXPECT_EQ(mean, k.mean) << k.a << " " << k.b << " " << k.c;
  }
}

TEST(SortMinutiaeByY, ExchangesWholeMinutiae) {
  DecodedFeature f;
  f.minutiaCount = 4;
  const int ys[] = {30, 10, 30, 10};
  for (int m = 0; m < 4; ++m) {
    f.minutiaX[m] = m;
    f.minutiaY[m] = ys[m];
    f.minutiaDirection[m] = 10 * m;
    f.minutiaType[m] = m % 2;
    f.minutiaQuality[m] = 50 + m;
  }
  SortMinutiaeByY(f);
  // Selection by exchange: 1 comes first, then 3, which trades places with 0; 2 stays.
  const int order[] = {1, 3, 2, 0};
  for (int i = 0; i < 4; ++i) {
    const int m = order[i];
    EXPECT_EQ(f.minutiaX[i], m);
    EXPECT_EQ(f.minutiaY[i], ys[m]);
    EXPECT_EQ(f.minutiaDirection[i], 10 * m);
    EXPECT_EQ(f.minutiaType[i], m % 2);
    EXPECT_EQ(f.minutiaQuality[i], 50 + m);
  }
}

}  // namespace
}  // namespace fp
