// The reading side of the client pack on any text; a pack it accepts writes back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "capture_control/core/formats/format_codes.h"
#include "capture_control/core/formats/result_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fp::CVersion_steady read(text);
  // Any text ending in ';' has to pass this first check, whatever stands before it; for other
  // texts no answer is demanded. Testing for empty first keeps back() defined.
  if (!text.empty() && text.back() == ';') {
    if (read.ValidateBeforeParse() != fp::kClientPackValid) std::abort();
  }
  const int parsed = read.Parse();
  if (parsed != fp::kClientPackValid) return 0;
  // The mode only steers Validate, so one parsed pack is judged under modes 0, 1 and 2 in turn.
  // Each may refuse it, but only with a code from the known range.
  for (int mode = 0; mode < 3; ++mode) {
    read.m_nValidateMode = mode;
    const int code = read.Validate();
    if (code != fp::kClientPackValid &&
        (code < fp::kClientPackNoUserName || code > fp::kClientPackBadLength)) {
      std::abort();
    }
  }

  // Written again from what was read, the pack reads back the same records.
  fp::CVersion_steady written;
  written.m_strDevTyp = read.m_strDevTyp;
  written.m_strTmpTyp = read.m_strTmpTyp;
  written.m_strDevFlg = read.m_strDevFlg;
  written.m_strUsrNam = read.m_strUsrNam;
  written.m_strOpeTyp = read.m_strOpeTyp;
  written.SetFingerList(read.m_vecFingers);
  fp::CVersion_steady again(written.WriteClientpack());
  if (again.Parse() != fp::kClientPackValid) std::abort();
  // Compared before the loop, which indexes both lists with the same k.
  if (again.m_vecFingers.size() != read.m_vecFingers.size()) std::abort();
  for (std::size_t k = 0; k < read.m_vecFingers.size(); ++k) {
    const fp::Finger_CurVersion& a = again.m_vecFingers[k];
    const fp::Finger_CurVersion& b = read.m_vecFingers[k];
    if (a.position != b.position || a.type != b.type || a.length != b.length || a.data != b.data) {
      std::abort();
    }
  }
  // Three of the five copied texts must come back unchanged; m_strDevTyp and m_strOpeTyp are
  // carried over without being compared.
  if (again.m_strUsrNam != read.m_strUsrNam || again.m_strDevFlg != read.m_strDevFlg ||
      again.m_strTmpTyp != read.m_strTmpTyp) {
    std::abort();
  }
  return 0;
}
