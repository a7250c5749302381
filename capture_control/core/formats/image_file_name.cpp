#include "capture_control/core/formats/image_file_name.h"

#include "common/finger_codes.h"

#include <algorithm>
#include <array>

namespace fp {
namespace {

constexpr std::wstring_view kDefaultExtension = L"BMP";
constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|";
constexpr wchar_t kReplacement = L'_';
// Verification images always carry the code text of index 1; readers of the folder expect it.
constexpr int kVerificationFingerIndex = 1;

// Image and data files only, so that no exported file opens as a program or a shortcut.
constexpr std::array<std::wstring_view, 12> kImageFileTypes = {L"BMP", L"RAW", L"JPG", L"JPEG",
                                                               L"PNG", L"GIF", L"TIF", L"TIFF",
                                                               L"WSQ", L"DAT", L"BIN", L"IMG"};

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

bool IsImageFileType(std::wstring_view imageType) {
  return std::find(kImageFileTypes.begin(), kImageFileTypes.end(), imageType) !=
         kImageFileTypes.end();
}

std::wstring ImageFileExtension(std::wstring_view imageType) {
  return std::wstring(IsImageFileType(imageType) ? imageType : kDefaultExtension);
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
