#include "api_server/record_forms.h"

#include "api_server/result_codes.h"
#include "fake_cipher.h"
#include "sample_records.h"

#include <gtest/gtest.h>

namespace fp::api {
namespace {

using testing::FakeCipher;
using testing::PlainRecord;
using Bytes = std::vector<std::uint8_t>;

TEST(RecordFormsTest, TellsCipherRecordsFromPlainOnes) {
  struct Case {
    const char* what;
    Bytes head;
    bool cipher;
  } cases[] = {
      {"plain record, origin y = 0 (zero byte 2)", PlainRecord(3), false},
      {"plain record, origin y = 256", PlainRecord(3, 60, 0x00, 0x89, 0x80), false},
      {"plain record of quality 0x90", PlainRecord(3, 0x90, 0x00, 0x00, 0x80), false},
      {"AID prefix", {'F', 'A', '0', '1', 0, 0, 0, 0}, false},
      {"cipher length 92", {92, 0, 0, 0}, true},
      {"cipher length 10000", {0x10, 0x27, 0, 0}, true},
      {"three bytes", {92, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCipherRecord(c.head), c.cipher) << c.what;
}

TEST(RecordFormsTest, SkipsOnlyAnFaPrefix) {
  Bytes prefixed = {'F', 'A', 'X', 'Y', '1', '2', '3', '4'};
  const Bytes record = PlainRecord(2);
  for (const std::uint8_t b : record) prefixed.push_back(b);
  EXPECT_EQ(Bytes(WithoutAidPrefix(prefixed).begin(), WithoutAidPrefix(prefixed).end()), record);
  const Bytes other = {'F', 'B', 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(WithoutAidPrefix(other).size(), other.size());
}

TEST(RecordFormsTest, CipherRecordCarriesTheEnvelopeAndOpensBack) {
  const FakeCipher cipher;
  const Bytes record = PlainRecord(74);  // 303 bytes
  const auto sealed = MakeCipherRecord(cipher, 6, record);
  ASSERT_TRUE(sealed);
  const std::uint32_t c =
      (*sealed)[0] | (*sealed)[1] << 8 | (*sealed)[2] << 16 | (*sealed)[3] << 24;
  EXPECT_EQ(c, 64 + record.size() + 28);
  EXPECT_EQ(sealed->size(), c + 4);
  EXPECT_TRUE(IsCipherRecord(*sealed));

  const auto envelope = cipher.Open(SealedBlock(*sealed), kMaxOpenedEnvelope);
  ASSERT_TRUE(envelope);
  EXPECT_EQ((*envelope)[0], 6);
  EXPECT_EQ((*envelope)[2] | (*envelope)[3] << 8, int(record.size()));
  EXPECT_EQ(Bytes(envelope->begin() + 4, envelope->begin() + 64), Bytes(60, 0));

  Bytes opened;
  EXPECT_EQ(OpenCipherRecord(cipher, *sealed, opened), kOk);
  EXPECT_EQ(opened, record);
  EXPECT_EQ(OpenCipherRecord(FakeCipher(0x33), *sealed, opened), kErrRecordBounds);
}

TEST(RecordFormsTest, RefusesCipherRecordsOutOfBounds) {
  const FakeCipher cipher;
  const auto sealed = *MakeCipherRecord(cipher, -1, PlainRecord(10));
  auto withLength = [&](std::uint32_t c, std::size_t size) {
    Bytes r = sealed;
    r.resize(size, 0);
    for (int i = 0; i < 4; ++i) r[std::size_t(i)] = std::uint8_t(c >> (8 * i));
    return r;
  };
  const std::uint32_t c = std::uint32_t(sealed.size() - 4);
  struct Case {
    const char* what;
    Bytes record;
  } cases[] = {
      {"length 49", withLength(49, 53)},
      {"length 10001", withLength(10001, 10005)},
      {"negative length", withLength(0xFFFFFFF0u, sealed.size())},
      {"claims more than it holds", withLength(c + 1, sealed.size())},
      {"cut short", withLength(c, sealed.size() - 1)},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(SealedBlock(k.record).empty()) << k.what;
    Bytes opened;
    EXPECT_EQ(OpenCipherRecord(cipher, k.record, opened), kErrRecordBounds) << k.what;
  }
}

// A well-sealed envelope whose own length field lies.
TEST(RecordFormsTest, RefusesAnEnvelopeThatClaimsMoreThanItHolds) {
  const FakeCipher cipher;
  for (std::uint16_t claimed : {std::uint16_t(11), std::uint16_t(5001)}) {
    Bytes envelope = BuildEnvelope(6, Bytes(10, 7));
    envelope[2] = std::uint8_t(claimed);
    envelope[3] = std::uint8_t(claimed >> 8);
    const auto block = *cipher.Seal(envelope);
    Bytes record = {std::uint8_t(block.size()), 0, 0, 0};
    for (const std::uint8_t b : block) record.push_back(b);
    Bytes opened;
    EXPECT_EQ(OpenCipherRecord(cipher, record, opened), kErrRecordBounds) << claimed;
  }
}

}  // namespace
}  // namespace fp::api
