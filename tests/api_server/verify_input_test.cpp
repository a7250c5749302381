/*
 * Checks how two records are made ready for the matcher and how records sent as base64 or hex text
 * are decoded. The record tests go through PrepareMatch with a fake cipher and HeaderLength, the
 * text tests through the two decoders, and each compares either the exact bytes or the error code.
 */
#include "api_server/verify_input.h"

#include "api_server/record_forms.h"
#include "api_server/result_codes.h"
#include "common/base64.h"
#include "common/hex.h"
#include "fake_cipher.h"
#include "sample_records.h"

#include <gtest/gtest.h>

namespace fp::api {
namespace {

using testing::FakeCipher;
using testing::HeaderLength;
using testing::PlainRecord;
using Bytes = std::vector<std::uint8_t>;

Bytes WithPrefix(const Bytes& record) {
  Bytes prefixed = {'F', 'A', '0', '0', '1', '7', '3', 'F'};
  for (const std::uint8_t b : record) prefixed.push_back(b);
  return prefixed;
}

TEST(VerifyInputTest, EveryFormReachesTheMatcherAsTheSameRecord) {
  const FakeCipher cipher;
  const Bytes record = PlainRecord(12);
  // The same record plain, prefixed, enciphered, and prefixed before enciphering. The loops try
  // all 16 pairs, so each form is tested on both sides.
  const Bytes forms[] = {record, WithPrefix(record), *MakeCipherRecord(cipher, 6, record),
                         *MakeCipherRecord(cipher, 6, WithPrefix(record))};
  for (const Bytes& a : forms) {
    for (const Bytes& b : forms) {
      MatchPair pair;
      ASSERT_EQ(PrepareMatch(a, b, cipher, HeaderLength, pair), kOk);
      EXPECT_EQ(pair.first, record);
      EXPECT_EQ(pair.second, record);
    }
  }
  // Bytes after a record's content are not the record's.
  Bytes trailing = record;
  trailing.resize(record.size() + 50, 0xAA);
  MatchPair pair;
  ASSERT_EQ(PrepareMatch(trailing, record, cipher, HeaderLength, pair), kOk);
  EXPECT_EQ(pair.first, record);
}

TEST(VerifyInputTest, RecordsThatClaimMoreThanTheyHoldAreRefused) {
  const FakeCipher cipher;
  const Bytes record = PlainRecord(12);
  Bytes shortPlain = record;
  // One byte short, while the record's header still claims the full length.
  shortPlain.resize(record.size() - 1);
  // Here the cipher record itself is whole; the shortage shows just after it has been opened.
  const Bytes shortInside = *MakeCipherRecord(cipher, 6, shortPlain);
  Bytes cutCipher = *MakeCipherRecord(cipher, 6, record);
  // The opposite case: the content was whole, but the enciphered record has lost its last byte.
  cutCipher.pop_back();
  for (const Bytes& bad :
       {shortPlain, WithPrefix(shortPlain), shortInside, cutCipher, Bytes{1, 2}}) {
    MatchPair pair;
    EXPECT_EQ(PrepareMatch(record, bad, cipher, HeaderLength, pair), kErrRecordBounds);
    EXPECT_EQ(PrepareMatch(bad, record, cipher, HeaderLength, pair), kErrRecordBounds);
  }
}

TEST(VerifyInputTest, BothCipherLengthsAreTestedBeforeEitherIsOpened) {
  // Counts the calls and passes them on. The counter is mutable because Open is const.
  struct CountingCipher : FakeCipher {
    mutable int opened = 0;
    std::optional<Bytes> Open(std::span<const std::uint8_t> s, std::size_t max) const override {
      ++opened;
      return FakeCipher::Open(s, max);
    }
  } cipher;
  const Bytes good = *MakeCipherRecord(cipher, 6, PlainRecord(5));
  const Bytes bad = {49, 0, 0, 0, 1, 2, 3};
  MatchPair pair;
  EXPECT_EQ(PrepareMatch(good, bad, cipher, HeaderLength, pair), kErrRecordBounds);
  // The good record comes first, so a count of 0 proves that the second one's length was tested
  // before the first was opened.
  EXPECT_EQ(cipher.opened, 0);
}

TEST(VerifyInputTest, Base64TextsDecodeWithTheirLength) {
  const Bytes record = PlainRecord(3);
  Bytes decoded;
  EXPECT_EQ(DecodeBase64Record(Base64Encode(record), decoded), kOk);
  EXPECT_EQ(decoded, record);
  EXPECT_EQ(DecodeBase64Record("", decoded), kErrBase64);
  // The length, eight characters, is right for base64, so it is the asterisk that must be refused.
  EXPECT_EQ(DecodeBase64Record("QUJD*A==", decoded), kErrBase64);
  // 10004 characters are 2501 whole groups of valid base64, so this refusal is about size and has
  // an error code of its own.
  EXPECT_EQ(DecodeBase64Record(std::string(10004, 'A'), decoded), kErrNoMemory);
}

TEST(VerifyInputTest, HexTextsArePreparedThenChecked) {
  const Bytes record = PlainRecord(3);
  const std::string hex = HexEncode(record);
  std::string lower = hex;
  for (char& c : lower) c = char(std::tolower(c));
  Bytes decoded;
  // Blanks around the text and lower-case digits must not matter.
  EXPECT_EQ(DecodeHexRecord(PrepareHexText(" \t" + lower + "\r\n"), decoded), kOk);
  EXPECT_EQ(decoded, record);
  // Empty, an odd number of digits, a blank inside and a character that is no hex digit. The inner
  // blank must stay an error: if it were dropped, "ABCD" would decode.
  for (const std::string bad : {"", "ABC", "AB CD", "0G"}) {
    EXPECT_EQ(DecodeHexRecord(PrepareHexText(bad), decoded), kErrHex) << bad;
  }
}

}  // namespace
}  // namespace fp::api
