/*
 * Checks two separate rules for user ids: a semicolon is what shifts the items of a package, and
 * the popup shows only short ids made of letters and digits.
 */
#include "capture_control/core/formats/user_id.h"

#include <gtest/gtest.h>

#include <string>

#include "capture_control/core/formats/format_codes.h"

namespace fp {
namespace {

// The second loop shows that neither a dot nor a length of 30 matters here; those are questions
// for the popup's rule.
TEST(UserId, ASemicolonShiftsItemsWhateverElseTheIdHolds) {
  for (const std::string& id :
       {std::string("abc;1;"), std::string(";"), std::string(30, 'a') + ";"}) {
    EXPECT_TRUE(UserIdShiftsItems(id)) << id;
  }
  for (const std::string& id :
       {std::string(), std::string("abcXYZ019"), std::string("john.doe"), std::string(30, 'a')}) {
    EXPECT_FALSE(UserIdShiftsItems(id)) << id;
  }
}

// Length is counted in wide characters and tested before the content, so 21 dots answer "too
// long", not "bad character". An empty id is accepted.
TEST(UserId, ThePopupShowsUpToTwentyWideCharactersOfLettersAndDigits) {
  const struct {
    std::wstring id;
    int answer;
  } cases[] = {
      {L"", kUserIdAccepted},
      {L"abcXYZ019", kUserIdAccepted},
      {std::wstring(20, L'a'), kUserIdAccepted},
      {std::wstring(21, L'a'), kUserIdTooLong},
      {std::wstring(21, L'.'), kUserIdTooLong},  // the length first
      {L"john.doe", kUserIdBadCharacter},
      {L"a b", kUserIdBadCharacter},
      // Eleven Chinese characters are 22 bytes in a double-byte code page, but 11 characters.
      {std::wstring(11, L'\u7528'), kUserIdBadCharacter},
      {std::wstring(21, L'\u7528'), kUserIdTooLong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckShownUserId(c.id), c.answer) << c.id.size();
  }
}

}  // namespace
}  // namespace fp
