#include "support/quintrel/quintrel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/quintrel/package_text.h"

namespace fp::quintrel {
namespace {

class QuintrelApi : public ::testing::Test {
 protected:
  void SetUp() override { FreePackMemory(); }
  void TearDown() override { FreePackMemory(); }

  static std::string Packed() {
    std::vector<char> buffer(static_cast<std::size_t>(GetPackLen()), '\x55');
    EXPECT_EQ(PackData(buffer.data()), QUINTREL_OK);
    EXPECT_EQ(buffer.back(), '\0');
    return std::string(buffer.data());
  }
};

TEST_F(QuintrelApi, PacksTheAppendedLabelsAsText) {
  EXPECT_EQ(GetPackLen(), 0);
  ASSERT_EQ(AppendLabel(0, "OpeTyp", "VER"), QUINTREL_OK);
  ASSERT_EQ(AppendLabel(0, "UsrNam", "a b&c"), QUINTREL_OK);
  const std::string text = Packed();
  EXPECT_EQ(static_cast<int>(text.size()) + 1, GetPackLen());
  const std::vector<PackageItem> expected = {{"OpeTyp", "VER"}, {"UsrNam", "a b&c"}};
  EXPECT_EQ(ReadPackageText(text), expected);

  FreePackMemory();
  EXPECT_EQ(GetPackLen(), 0);
  char buffer[8] = {};
  EXPECT_EQ(PackData(buffer), QUINTREL_ERR_NO_PACKAGE);
  ASSERT_EQ(AppendLabel(0, "Token", "t"), QUINTREL_OK);
  EXPECT_EQ(Packed(), "QP1&Token=t");
}

TEST_F(QuintrelApi, RefusedCallsLeaveThePackageAsItWas) {
  ASSERT_EQ(AppendLabel(0, "A", "1"), QUINTREL_OK);
  const int length = GetPackLen();
  EXPECT_EQ(AppendLabel(1, "B", "2"), QUINTREL_ERR_FLAGS);
  EXPECT_EQ(AppendLabel(0, nullptr, "2"), QUINTREL_ERR_ARGUMENT);
  EXPECT_EQ(AppendLabel(0, "B", nullptr), QUINTREL_ERR_ARGUMENT);
  const std::string huge(QUINTREL_MAX_PACK_LEN, 'x');
  EXPECT_EQ(AppendLabel(0, "B", huge.c_str()), QUINTREL_ERR_TOO_LONG);
  EXPECT_EQ(PackData(nullptr), QUINTREL_ERR_ARGUMENT);
  EXPECT_EQ(GetPackLen(), length);
  EXPECT_EQ(Packed(), "QP1&A=1");
}

TEST_F(QuintrelApi, CallsFromManyThreadsLoseNoItem) {
  constexpr int kThreads = 4, kItems = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kItems; ++i) {
        EXPECT_EQ(AppendLabel(0, std::to_string(t).c_str(), std::to_string(i).c_str()),
                  QUINTREL_OK);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const auto items = ReadPackageText(Packed());
  ASSERT_TRUE(items.has_value());
  EXPECT_EQ(items->size(), static_cast<std::size_t>(kThreads * kItems));
}

}  // namespace
}  // namespace fp::quintrel
