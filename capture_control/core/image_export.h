// Writing the captured images into the export folder: the three presses behind each enrolled
// finger and the image of each verification, as grey BMP files or their bare pixels ("RAW").
// Nothing is reported: a folder that cannot be made stops the export, a file that cannot be
// written is skipped and leaves no part of itself behind.
// Thread: the caller's; the image bytes must not change during the call.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fp::core {

inline constexpr std::size_t kBmpHeaderSize = 1078;
inline constexpr char kDefaultExportFolder[] = "C:\\EXPFP\\";

// The export settings of the agent information; SaveType, ImgOType and ImgType upper-cased.
struct ImageExportSettings {
  // A local absolute folder; anything else (empty, remote, a device, relative) means
  // kDefaultExportFolder. A final "\" is added.
  std::string imgPath;
  std::string saveType;
  std::string imgOType;
  // An image or data extension (IsImageFileType); anything else means "BMP".
  std::string imgType;
};

struct VerificationImage {
  std::span<const std::uint8_t> bmp;  // the dialog's whole buffer
  int width = 0;
  int height = 0;
};

struct EnrolmentImages {
  std::array<std::span<const std::uint8_t>, 3> bmps;  // the dialog's whole buffers
  int fingerCode = 0;                                 // 1 to 10
  int width = 0;
  int height = 0;
};

struct ImageExportRequest {
  std::string_view userId;                          // narrow, in the thread's ANSI code page
  const VerificationImage* verification = nullptr;  // in a verification mode with its dialog
  const EnrolmentImages* enrolment = nullptr;       // in an enrolment mode with its dialog
};

// Completes the folder in `settings` (stored back), creates it, and writes what SaveType asks for.
void ExportFingerImages(ImageExportSettings& settings, const ImageExportRequest& request);

// Creates the folder and every missing folder above it; true when it exists afterwards.
bool MakeFolderPath(const std::wstring& folder);

// Writes the file whole or not at all: an existing file of the name is replaced only once every
// byte is written.
bool WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

// A new GUID in the registry form with braces, or an empty text when none can be made.
std::wstring MakeGuidString();

}  // namespace fp::core
