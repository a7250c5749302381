#include "support/sorvaxa/sorvaxa.h"

#include "common/hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 128 letters and digits and 16 letters and digits, as an installation's texts are.
const std::string kKeyText =
    "lWx8JkVw7IjUv6HiTu5GhSt4FgRs3EfQr2DePq1CdOp0BcNoZAbMnYzaLmXy9KlWx8JkVw7IjUv6HiTu5GhSt4FgRs3EfQ"
    "r2DePq1CdOp0BcNoZAbMnYzaLmXy9KlWx8";
const std::string kIvText = "Ld83Ks0qWm2Zx7Nv";

Bytes SamplePlain(std::size_t length) {
  Bytes plain(length);
  for (std::size_t i = 0; i < length; ++i) plain[i] = std::uint8_t(i * 7 + 3);
  return plain;
}

Bytes Seal(const Bytes& plain, const std::string& key = kKeyText, const std::string& iv = kIvText) {
  int room = 0;
  EXPECT_EQ(AESEncrypt(plain.data(), int(plain.size()), nullptr, &room, key.c_str(), iv.c_str()),
            0);
  Bytes record(static_cast<std::size_t>(room));
  const int written =
      AESEncrypt(plain.data(), int(plain.size()), record.data(), &room, key.c_str(), iv.c_str());
  EXPECT_EQ(written, room);
  return record;
}

// The plain text, or an empty vector with `result` set when the record does not open.
Bytes Open(const Bytes& record, int& result, const std::string& key = kKeyText,
           const std::string& iv = kIvText) {
  int room = 0;
  EXPECT_EQ(AESDecode(record.data(), int(record.size()), nullptr, &room, key.c_str(), iv.c_str()),
            0);
  Bytes plain(static_cast<std::size_t>(room), 0xEE);
  result =
      AESDecode(record.data(), int(record.size()), plain.data(), &room, key.c_str(), iv.c_str());
  if (result < 0) {
    EXPECT_EQ(plain, Bytes(plain.size(), 0)) << "a refused record leaves no plain text";
    return {};
  }
  plain.resize(std::size_t(result));
  return plain;
}

TEST(SorvaxaTest, RoundTripAddsNonceAndTagWithAFreshNonceEachTime) {
  for (std::size_t length : {1u, 64u, 364u, 4064u}) {
    const Bytes plain = SamplePlain(length);
    const Bytes first = Seal(plain);
    const Bytes second = Seal(plain);
    EXPECT_EQ(first.size(), length + 28);
    EXPECT_NE(Bytes(first.begin(), first.begin() + 12), Bytes(second.begin(), second.begin() + 12));
    int result = 0;
    EXPECT_EQ(Open(first, result), plain);
    EXPECT_EQ(Open(second, result), plain);
  }
}

// A record made by OpenSSL's AES-256-GCM with the key HMAC-SHA256(key text, IV text) and the
// nonce A0..AB: the format is what docs/cipher-record.md says, not merely self-consistent.
TEST(SorvaxaTest, OpensARecordMadeByAnotherImplementation) {
  const std::string hex =
      "A0A1A2A3A4A5A6A7A8A9AAABA65B80029E4D74BE28EE232DA0DB6F7FEEF51322"
      "F5632DDC9352B582F243165FBA06AF76F627DBD851E495AD790B2AA7CBCDCE45"
      "DB3815A229E85CF1EB66DFE0B68560AB5B993107C826D225071B2C76E4D91DD8"
      "31A9";
  Bytes record(hex.size() / 2);
  fp::HexDecode(hex, record);
  int result = 0;
  EXPECT_EQ(Open(record, result), SamplePlain(70));
  EXPECT_EQ(result, 70);
}

TEST(SorvaxaTest, AnyChangedByteOrOtherTextsOpenToNothing) {
  const Bytes record = Seal(SamplePlain(100));
  for (std::size_t i = 0; i < record.size(); ++i) {
    Bytes altered = record;
    altered[i] ^= 0x01;
    int result = 0;
    EXPECT_TRUE(Open(altered, result).empty()) << "byte " << i;
    EXPECT_EQ(result, SORVAXA_ERR_AUTH);
  }
  int result = 0;
  EXPECT_TRUE(Open(record, result, kKeyText.substr(1) + "x").empty());
  EXPECT_TRUE(Open(record, result, kKeyText, "Ld83Ks0qWm2Zx7Nw").empty());
  EXPECT_TRUE(Open(Bytes(record.begin(), record.end() - 1), result).empty());
  EXPECT_EQ(result, SORVAXA_ERR_AUTH);
}

TEST(SorvaxaTest, RefusesBadArguments) {
  const Bytes plain = SamplePlain(40);
  Bytes out(100);
  int room = int(out.size());
  const char* key = kKeyText.c_str();
  const char* iv = kIvText.c_str();
  struct Case {
    const char* what;
    const unsigned char* input;
    int length;
    int* room;
    const char* key;
    const char* iv;
  } cases[] = {
      {"no input", nullptr, 40, &room, key, iv},
      {"negative length", plain.data(), -1, &room, key, iv},
      {"no length", plain.data(), 40, nullptr, key, iv},
      {"no key", plain.data(), 40, &room, nullptr, iv},
      {"empty key", plain.data(), 40, &room, "", iv},
      {"no iv", plain.data(), 40, &room, key, nullptr},
      {"empty iv", plain.data(), 40, &room, key, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AESEncrypt(c.input, c.length, out.data(), c.room, c.key, c.iv), SORVAXA_ERR_ARGUMENT)
        << c.what;
    EXPECT_EQ(AESDecode(c.input, c.length, out.data(), c.room, c.key, c.iv), SORVAXA_ERR_ARGUMENT)
        << c.what;
  }
  int small = 67;
  EXPECT_EQ(AESEncrypt(plain.data(), 40, out.data(), &small, key, iv), SORVAXA_ERR_ROOM);
}

}  // namespace
