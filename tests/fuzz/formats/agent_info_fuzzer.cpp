// The agent information parser on any text: it answers a code and never reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "capture_control/core/formats/agent_info.h"
#include "capture_control/core/formats/format_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fp::CParseAgentInfo agent;
  const int code = agent.Parse(text);
  if (code != fp::kAgentInfoParsed &&
      (code < fp::kAgentInfoNoLineEnd || code > fp::kAgentInfoEmpty)) {
    std::abort();
  }
  // Lookups are case-blind.
  if (agent.GetValue("usrnam") != agent.GetValue("UsrNam")) std::abort();
  return 0;
}
