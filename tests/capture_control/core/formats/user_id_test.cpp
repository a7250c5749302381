#include "capture_control/core/formats/user_id.h"

#include <gtest/gtest.h>

#include <string>

#include "capture_control/core/formats/format_codes.h"

namespace fp {
namespace {

TEST(UserId, SemicolonIsRefusedInEveryModeTheRestOnlyInPopups) {
  const struct {
    std::string id;
    int popup, other;
  } cases[] = {
      {"", kUserIdAccepted, kUserIdAccepted},
      {"abcXYZ019", kUserIdAccepted, kUserIdAccepted},
      {"abc;1;", kUserIdBadCharacter, kUserIdBadCharacter},
      {";", kUserIdBadCharacter, kUserIdBadCharacter},
      {"a b", kUserIdBadCharacter, kUserIdAccepted},
      {"用户", kUserIdBadCharacter, kUserIdAccepted},
      {std::string(20, 'a'), kUserIdAccepted, kUserIdAccepted},
      {std::string(21, 'a'), kUserIdTooLong, kUserIdAccepted},
      {std::string(20, 'a') + ";", kUserIdTooLong, kUserIdBadCharacter},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckUserId(c.id, true), c.popup) << c.id;
    EXPECT_EQ(CheckUserId(c.id, false), c.other) << c.id;
  }
}

}  // namespace
}  // namespace fp
