// Names of the exported fingerprint images:
//   E-{user id}-R1-{GUID}-W256H360.BMP   an enrolment press of finger R1
//   V-{user id}-R2-{GUID}-W256H360.BMP   a verification image
// Wide texts, since the page's user id may hold any character of the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace fp {

// True for the upper-case extensions of image and data files that an export may use: BMP, RAW,
// JPG, JPEG, PNG, GIF, TIF, TIFF, WSQ, DAT, BIN and IMG.
bool IsImageFileType(std::wstring_view imageType);

// The extension of the files: the image type when it is one of those, otherwise "BMP".
std::wstring ImageFileExtension(std::wstring_view imageType);

struct ImageFileNameParts {
  std::wstring_view userId{};
  std::wstring_view guid{};  // registry form with braces, or empty when none could be made
  int width = 0;
  int height = 0;
  std::wstring_view imageType{};
};

// `fingerCode` is 1 to 10 (R1 to L5); another one leaves the finger part empty.
std::wstring EnrolmentImageFileName(const ImageFileNameParts& parts, int fingerCode);
std::wstring VerificationImageFileName(const ImageFileNameParts& parts);

// Every character that Windows does not allow in a file name (the path separators, ":", "*", "?",
// '"', "<", ">", "|" and the control characters) replaced by "_", so that no part of a name
// can lead out of the export folder.
std::wstring SanitizeFileName(std::wstring_view name);

}  // namespace fp
