#include "capture_control/core/formats/image_file_name.h"

#include "common/finger_codes.h"

namespace fp {
namespace {

constexpr std::wstring_view kDefaultExtension = L"BMP";
constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|";
constexpr wchar_t kReplacement = L'_';
// Verification images always carry the code text of index 1; readers of the folder expect it.
constexpr int kVerificationFingerIndex = 1;

bool IsLetterOrDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

std::wstring Widened(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring BuildName(wchar_t operation, const ImageFileNameParts& parts,
                       std::string_view fingerCode) {
  std::wstring name;
  name += operation;
  name += L"-{";
  name += parts.userId;
  name += L"}-";
  name += Widened(fingerCode);
  name += L'-';
  name += parts.guid;
  name += L"-W" + std::to_wstring(parts.width) + L"H" + std::to_wstring(parts.height);
  name += L'.';
  name += ImageFileExtension(parts.imageType);
  return SanitizeFileName(name);
}

}  // namespace

std::wstring ImageFileExtension(std::wstring_view imageType) {
  if (imageType.empty()) return std::wstring(kDefaultExtension);
  for (const wchar_t c : imageType) {
    if (!IsLetterOrDigit(c)) return std::wstring(kDefaultExtension);
  }
  return std::wstring(imageType);
}

std::wstring SanitizeFileName(std::wstring_view name) {
  std::wstring safe(name);
  for (wchar_t& c : safe) {
    if (c < 0x20 || kForbidden.find(c) != kForbidden.npos) c = kReplacement;
  }
  return safe;
}

std::wstring EnrolmentImageFileName(const ImageFileNameParts& parts, int fingerCode) {
  return BuildName(L'E', parts, FingerCodeText(fingerCode - 1));
}

std::wstring VerificationImageFileName(const ImageFileNameParts& parts) {
  return BuildName(L'V', parts, FingerCodeText(kVerificationFingerIndex));
}

}  // namespace fp
