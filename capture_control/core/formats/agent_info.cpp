#include "capture_control/core/formats/agent_info.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "capture_control/core/formats/format_codes.h"
#include "common/hex.h"
#include "common/text.h"

namespace fp {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kKeyEnd = ": ";

}  // namespace

int CParseAgentInfo::Parse(std::string_view hexText) {
  m_table.clear();
  if (hexText.empty()) return kAgentInfoEmpty;
  if (hexText.size() % 2 != 0) return kAgentInfoOddLength;
  try {
    std::vector<std::uint8_t> bytes(hexText.size() / 2);
    HexDecode(hexText, bytes);
    // The text ends at its first zero byte.
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
    if (text.empty()) return kAgentInfoNoText;
    if (text.find(kLineEnd) == text.npos) return kAgentInfoNoLineEnd;

    std::map<std::string, std::string> table;
    for (const std::string& line : SplitString(text, kLineEnd)) {
      std::vector<std::string> parts = SplitString(line, kKeyEnd);
      if (parts.size() != 2) continue;  // no ": ", or more than one
      MakeUpperString(parts[0]);
      table.emplace(std::move(parts[0]), std::move(parts[1]));  // keeps the first of a key
    }
    m_table = std::move(table);
  } catch (const std::bad_alloc&) {
    return kAgentInfoNoMemory;
  }
  return kAgentInfoParsed;
}

std::string CParseAgentInfo::GetValue(std::string_view key) const {
  std::string upper(key);
  MakeUpperString(upper);
  const auto found = m_table.find(upper);
  return found == m_table.end() ? std::string() : found->second;
}

}  // namespace fp
