#include "capture_control/core/formats/agent_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "capture_control/core/formats/format_codes.h"
#include "common/hex.h"

namespace fp {
namespace {

std::string Hex(std::string_view text) {
  return HexEncode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(AgentInfo, ReadsEntryLinesWithTheirKeysUpperCased) {
  CParseAgentInfo agent;
  ASSERT_EQ(agent.Parse(Hex("UsrNam: abc\r\n"
                            "A: 1\r\n"
                            "a: 2\r\n"
                            "\r\n"
                            "no separator\r\n"
                            "Two: x: y\r\n"
                            "Colon:only\r\n"
                            " Blank: before\r\n"
                            "Spaced:  after\r\n"
                            "Empty: \r\n"
                            "Last: line")),
            kAgentInfoParsed);
  const struct {
    std::string_view key, value;
  } cases[] = {
      {"usrnam", "abc"},    {"USRNAM", "abc"},  {"a", "1"},           {"Two", ""},
      {"Colon", ""},        {"Colon:only", ""}, {" blank", "before"}, {"Blank", ""},
      {"spaced", " after"}, {"Empty", ""},      {"last", "line"},     {"absent", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(agent.GetValue(c.key), c.value) << c.key;
}

TEST(AgentInfo, RefusesTextsAndKeepsNoEntry) {
  const struct {
    std::string text;
    int code;
  } cases[] = {
      {"", kAgentInfoEmpty},
      {"ABC", kAgentInfoOddLength},
      {"00", kAgentInfoNoText},
      {"00" + Hex("A: 1\r\n"), kAgentInfoNoText},
      {Hex("UsrNam: abc"), kAgentInfoNoLineEnd},
      {Hex("A: 1") + "00" + Hex("\r\n"), kAgentInfoNoLineEnd},  // a zero byte ends the text
      {"413a20310d0a", kAgentInfoNoLineEnd},                    // lower-case digits do not decode
  };
  for (const auto& c : cases) {
    CParseAgentInfo agent;
    ASSERT_EQ(agent.Parse(Hex("A: old\r\n")), kAgentInfoParsed);
    EXPECT_EQ(agent.Parse(c.text), c.code) << c.text;
    EXPECT_EQ(agent.GetValue("A"), "") << c.text;
  }
}

TEST(AgentInfo, LinesAfterAZeroByteAreLost) {
  CParseAgentInfo agent;
  ASSERT_EQ(agent.Parse(Hex("A: 1\r\n") + "00" + Hex("B: 2\r\n")), kAgentInfoParsed);
  EXPECT_EQ(agent.GetValue("A"), "1");
  EXPECT_EQ(agent.GetValue("B"), "");
}

TEST(AgentInfo, ValuesKeepEveryByteButZero) {
  std::string value;
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') value += static_cast<char>(b);
  }
  CParseAgentInfo agent;
  ASSERT_EQ(agent.Parse(Hex("K: " + value + "\r\n")), kAgentInfoParsed);
  EXPECT_EQ(agent.GetValue("k"), value);
}

}  // namespace
}  // namespace fp
