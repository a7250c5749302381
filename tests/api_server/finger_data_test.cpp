#include "api_server/finger_data.h"

#include "api_server/result_codes.h"

#include <gtest/gtest.h>

#include <map>

namespace fp::api {
namespace {

// Entry texts: position, type and, with data, the 16-bit little-endian length and the bytes.
std::string DataEntry(int position, const std::string& dataHex, int type = 1) {
  char head[16];
  const int length = int(dataHex.size() / 2);
  std::snprintf(head, sizeof head, "%02X%02X%02X%02X", position, type, length & 255, length >> 8);
  return head + dataHex;
}
std::string MarkedEntry(int position) {
  char head[8];
  std::snprintf(head, sizeof head, "%02X02", position);
  return head;
}

TEST(FingerDataTest, ParsesCompleteEntriesAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::string text;
    int result;
    std::size_t count;
  } cases[] = {
      {"one marked finger", "01" + MarkedEntry(1), 0, 1},
      {"data and marked", "02" + DataEntry(1, "A1B2C3") + MarkedEntry(7) + "FFFF", 0, 2},
      {"one character", "0", CParseFingerData::kTooShort, 0},
      {"count 0", "00" + MarkedEntry(1), CParseFingerData::kBadCount, 0},
      {"count 11", "0B" + MarkedEntry(1), CParseFingerData::kBadCount, 0},
      {"entry missing", "02" + MarkedEntry(1), CParseFingerData::kTooShort, 0},
      {"data shorter than its length",
       "01010164"
       "00" +
           std::string(20, 'A'),
       CParseFingerData::kTooShort, 0},
      {"type 4",
       "01"
       "0104",
       CParseFingerData::kBadType, 0},
  };
  for (const Case& c : cases) {
    CParseFingerData parser;
    parser.SetText(c.text);
    EXPECT_EQ(parser.Parse(), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(parser.Count(), c.count) << c.what;
    }
  }
  CParseFingerData parser;
  parser.SetText("02" + DataEntry(3, "00FF", 3) + MarkedEntry(10));
  ASSERT_EQ(parser.Parse(), 0);
  EXPECT_EQ(parser.Position(0), 3);
  EXPECT_EQ(parser.Type(0), 3);
  EXPECT_EQ(parser.Data(0), "00FF");
  EXPECT_EQ(parser.Position(1), 10);
  EXPECT_EQ(parser.Data(1), "");
  EXPECT_EQ(parser.Position(2), CParseFingerData::kOutside);
  EXPECT_EQ(parser.Data(2), "");
}

TEST(FingerDataTest, ListsFingersAsJoinedTexts) {
  FingerDataList list;
  EXPECT_EQ(ListFingerData("02" + DataEntry(1, "a1b2") + MarkedEntry(7), list), 2);
  EXPECT_EQ(list.positions, "R1#L2");
  EXPECT_EQ(list.types, "1#2");
  EXPECT_EQ(list.data, "A1B2#");
  EXPECT_EQ(ListFingerData("010102", list), 1);
  EXPECT_EQ(list.positions, "R1");
  EXPECT_EQ(list.data, "");

  const std::pair<std::string, short> refused[] = {
      {"0101", kErrRecordBounds},
      {"0101020", kErrRecordBounds},
      {std::string(100002, '0'), kErrRecordBounds},
      {"01 01 02", kErrHex},
      {"000102", kErrRecordMissing},
      {"01016400" + std::string(20, 'A'), kErrRecordMissing},
  };
  for (const auto& [text, code] : refused) EXPECT_EQ(ListFingerData(text, list), code) << text;
}

TEST(FingerDataTest, BestScoreOverDataFingersOnly) {
  const std::string feature = std::string(60, 'F');
  const std::map<std::string, short> scores = {
      {std::string(40, '1'), 40}, {std::string(40, '2'), 75}, {std::string(40, '3'), -2024}};
  int calls = 0;
  auto verify = [&](std::string_view data, std::string_view f) -> short {
    ++calls;
    EXPECT_EQ(f, feature);
    return scores.at(std::string(data));
  };
  const std::string block = "03" + DataEntry(1, std::string(40, '1')) +
                            DataEntry(2, std::string(40, '3')) + DataEntry(6, std::string(40, '2'));
  EXPECT_EQ(BestFingerScore(block, feature, verify), 75);
  EXPECT_EQ(calls, 3);
  const std::string marked =
      "03" + MarkedEntry(1) + MarkedEntry(2) + MarkedEntry(3) + std::string(40, '0');
  EXPECT_EQ(BestFingerScore(marked, feature, verify), 0);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(BestFingerScore(block.substr(0, 48), feature, verify), kErrHex);
  EXPECT_EQ(BestFingerScore(block + "0", feature, verify), kErrHex);
  EXPECT_EQ(BestFingerScore("00" + block.substr(2), feature, verify), kErrRecordMissing);
}

}  // namespace
}  // namespace fp::api
