// The control tests run in one single-threaded apartment with OLE initialised, as a container's
// window thread does.
#include <ole2.h>

#include <gtest/gtest.h>

namespace {

class OleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(::OleInitialize(nullptr), S_OK); }
  void TearDown() override { ::OleUninitialize(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new OleEnvironment);

}  // namespace
