// The package text reader on any text: what it accepts is exactly what the writer writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/quintrel/package_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto items = fp::quintrel::ReadPackageText(text);
  if (items && fp::quintrel::WritePackageText(*items) != text) std::abort();
  // Any bytes as one value come back.
  const fp::quintrel::PackageItem item{"v", std::string(text)};
  const auto back = fp::quintrel::ReadPackageText(fp::quintrel::WritePackageText({&item, 1}));
  if (!back || back->size() != 1 || (*back)[0] != item) std::abort();
  return 0;
}
