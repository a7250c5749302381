#include "capture_control/core/image_export.h"

#include <windows.h>
#include <objbase.h>

#include "capture_control/core/formats/image_file_name.h"
#include "capture_control/core/formats/page_paths.h"
#include "platform/win32/text_conversion.h"
#include "platform/win32/unique_resource.h"

#include <algorithm>

namespace fp::core {
namespace {

constexpr std::size_t kBmpSizeFieldOffset = 2;

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The bytes of `bmp` that a file holds: the whole `size` bytes, or with RAW those after the
// header; never more than the buffer holds.
std::span<const std::uint8_t> FileContent(std::span<const std::uint8_t> bmp, std::size_t size,
                                          bool raw) {
  size = std::min(size, bmp.size());
  if (!raw) return bmp.first(size);
  if (size <= kBmpHeaderSize) return {};
  return bmp.subspan(kBmpHeaderSize, size - kBmpHeaderSize);
}

// The file size field of a BMP header; 0 when no header is stored.
std::size_t BmpFileSize(std::span<const std::uint8_t> bmp) {
  if (bmp.size() < kBmpSizeFieldOffset + 4) return 0;
  std::uint32_t size = 0;
  for (int i = 3; i >= 0; --i) size = size << 8 | bmp[kBmpSizeFieldOffset + std::size_t(i)];
  return size;
}

}  // namespace

bool MakeFolderPath(const std::wstring& folder) {
  for (std::size_t at = folder.find_first_of(L"\\/"); at != std::wstring::npos;
       at = folder.find_first_of(L"\\/", at + 1)) {
    const std::wstring part = folder.substr(0, at);
    if (part.empty() || part.back() == L':' || IsFolder(part)) continue;
    CreateDirectoryW(part.c_str(), nullptr);
  }
  if (!IsFolder(folder)) CreateDirectoryW(folder.c_str(), nullptr);
  return IsFolder(folder);
}

bool WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
  const std::wstring partial = path + L".partial";
  win32::UniqueHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  const bool whole =
      WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  file.reset();  // closed before the name can be moved or deleted
  if (whole && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(partial.c_str());
  return false;
}

std::wstring MakeGuidString() {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return {};
  wchar_t text[40] = {};
  if (StringFromGUID2(guid, text, 40) == 0) return {};
  return text;
}

void ExportFingerImages(ImageExportSettings& settings, const ImageExportRequest& request) {
  // Both changes are stored back. The folder is judged as wide text: a double-byte character
  // whose second byte is that of "\\" does not end a folder.
  const UINT codePage = win32::ThreadAnsiCodePage();
  std::wstring folder = win32::ToWide(settings.imgPath, codePage);
  if (!IsLocalAbsoluteFolder(folder)) {
    settings.imgPath = kDefaultExportFolder;
    folder = win32::ToWide(settings.imgPath, codePage);
  }
  if (!EndsWithSeparator(folder)) {
    settings.imgPath += '\\';
    folder += L'\\';
  }
  if (!MakeFolderPath(folder.substr(0, folder.size() - 1))) return;

  const std::string& save = settings.saveType;
  if (save != "E" && save != "V" && save != "EV") return;
  if (settings.imgOType == "SYNC") return;

  if (!IsImageFileType(win32::ToWide(settings.imgType, codePage))) settings.imgType = "BMP";
  const std::wstring userId = win32::ToWide(request.userId, codePage);
  const std::wstring imageType = win32::ToWide(settings.imgType, codePage);
  const bool raw = imageType == L"RAW";

  if (request.verification && save.find('V') != std::string::npos) {
    const VerificationImage& image = *request.verification;
    const std::wstring guid = MakeGuidString();
    const std::wstring name =
        VerificationImageFileName({userId, guid, image.width, image.height, imageType});
    const std::size_t size =
        std::size_t(std::max(image.width, 0)) * std::size_t(std::max(image.height, 0)) +
        kBmpHeaderSize;
    WriteWholeFile(folder + name, FileContent(image.bmp, size, raw));
  }
  if (request.enrolment && save.find('E') != std::string::npos) {
    const EnrolmentImages& images = *request.enrolment;
    for (const std::span<const std::uint8_t> bmp : images.bmps) {
      const std::wstring guid = MakeGuidString();
      const std::wstring name = EnrolmentImageFileName(
          {userId, guid, images.width, images.height, imageType}, images.fingerCode);
      WriteWholeFile(folder + name, FileContent(bmp, BmpFileSize(bmp), raw));
    }
  }
}

}  // namespace fp::core
