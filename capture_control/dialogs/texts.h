// The capture control's texts: loaded by id in the language that Windows picks for the calling
// thread, and the texts of the API server's result codes.
#pragma once

#include <string>

namespace fp::dialogs {

// The text of a string id from the control's own resources; empty when the picked language's
// table lacks it.
std::wstring LoadText(int id);

// The string id that LoadErrorString shows for a result code of the API server, or 0 for the
// codes whose text is empty.
int ErrorTextId(int code) noexcept;

// The text of a result code of the API server (a 16-bit code, sign-extended); never fails.
std::wstring LoadErrorString(int code);

// The text of an image-quality code 1 to 20, or of 50 (device removed); empty for the others.
std::wstring ImageErrorText(int code);

}  // namespace fp::dialogs
