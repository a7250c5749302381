// The agent information text: the upper-case hexadecimal form of a text whose CR LF separated
// lines "key: value" carry a page's settings. Keys match without regard to the case of a to z;
// the first line of a key counts.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace fp {

class CParseAgentInfo {
 public:
  // kAgentInfoParsed, or the first failing check (kAgentInfoEmpty to kAgentInfoNoLineEnd).
  // The table holds every entry line on success and nothing otherwise.
  int Parse(std::string_view hexText);

  // The value of the key, or an empty text when there is none.
  std::string GetValue(std::string_view key) const;

 private:
  std::map<std::string, std::string> m_table;  // upper-cased key -> value, both as bytes
};

}  // namespace fp
