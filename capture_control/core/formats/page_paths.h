// Which paths a page may hand the control. Any web site can drive it, so a path the page names
// must stay on this machine: a folder of another host would be reached with the user's Windows
// credentials, and a device name reaches a port or the console instead of a file.
// "/" counts as "\" throughout, as it does for Windows.
#pragma once

#include <string_view>

namespace fp {

// A local absolute folder: a drive letter, ":" and a separator ("C:\a\b"). Remote (UNC), device
// ("\\.\", "\\?\"), relative and drive-relative ("C:a") folders are none.
bool IsLocalAbsoluteFolder(std::wstring_view folder);

// True when the text ends with "\" or "/"; a wide text, so no trail byte of a double-byte
// character counts.
bool EndsWithSeparator(std::wstring_view path);

// A name that leads off the local files: two separators at its start (a remote share or a
// device path), the native object namespace ("\??\"), or a device such as CON, NUL, COM1 or
// LPT1 as its last part, with or without an extension ("nul.wav").
bool NamesRemoteOrDevice(std::wstring_view path);

}  // namespace fp
