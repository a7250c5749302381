// The about box of a control: a modal dialog from a template that closes on OK or Cancel.
#pragma once

#include <windows.h>

namespace fp::ole {

// Shows dialog `templateId` of `resources` modally over `owner`; returns its result (IDOK or
// IDCANCEL), or -1 when it could not be shown.
INT_PTR ShowAboutBox(HINSTANCE resources, int templateId, HWND owner);

}  // namespace fp::ole
