#include "tests/system/front_end.h"

#include <cstdlib>

namespace fp::shake {

int FingerOfBlock(const std::string& block) {
  if (block.size() < 4 || block.compare(0, 2, "01") != 0) return 0;
  const std::string code = block.substr(2, 2);
  char* end = nullptr;
  const long finger = std::strtol(code.c_str(), &end, 16);
  return *end == '\0' && finger >= 1 && finger <= 10 ? int(finger) : 0;
}

int FingerOfPackage(const std::string& package) {
  const std::size_t at = package.find(";REG;");
  if (at == std::string::npos) return 0;
  const std::string name = package.substr(at + 5, 2);
  for (int finger = 1; finger <= 10; ++finger) {
    if (name == kFingerNames[finger]) return finger;
  }
  return 0;
}

}  // namespace fp::shake
