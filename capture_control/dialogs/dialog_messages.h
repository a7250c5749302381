// The private window messages of the capture dialogs and their hosts (WM_USER based). The first
// group is the published table that hosts and the core rely on; the second group are messages
// the dialogs post to themselves so that a handler on the capture thread never touches a window.
#pragma once

#include <windows.h>

namespace fp::dialogs {

inline constexpr UINT WM_FP_GATHER_ANIMATE = WM_USER + 201;  // wParam 0 or 1: animation picture
inline constexpr UINT WM_FP_GATHER_REDRAW = WM_USER + 202;   // redraw the press panel's status
inline constexpr UINT WM_FP_SELECT_FINGER = WM_USER + 203;   // wParam finger code 1 to 10
inline constexpr UINT WM_FP_STOP_TEMPLATE = WM_USER + 204;   // wParam finger, lParam 1 or -1
inline constexpr UINT WM_FP_GATHER_STEP = WM_USER + 205;     // wParam press 1-6, lParam 1 / -1
inline constexpr UINT WM_FP_UPDATE_STATE = WM_USER + 206;    // enrolment lParam code, else wParam
inline constexpr UINT WM_FP_BAD_PRESS = WM_USER + 207;       // verification: a bad press, wParam
                                                             // gathering number, lParam
                                                             // kBadPressOnPopup or 0
inline constexpr UINT WM_FP_GOT_TEMPLATE = WM_USER + 208;    // to the host: a template is ready
inline constexpr UINT WM_FP_TEMPLATE_RECEIVED = WM_USER + 209;  // wParam capture number
inline constexpr UINT WM_FP_GOT_FEATURE = WM_USER + 511;        // to the host: a feature is ready
inline constexpr UINT WM_FP_FEATURE_RECEIVED = WM_USER + 514;   // wParam 1, lParam capture number
inline constexpr UINT WM_FP_GOT_TEMP_IMAGE = WM_USER + 801;     // to the host: a good image
inline constexpr UINT WM_FP_STATE_CHANGE = WM_USER + 1000;      // a host to the control
inline constexpr UINT WM_FP_START_TIMER = WM_USER + 4097;       // a host to the plug-in window
inline constexpr UINT WM_FP_SHOW_STRING = WM_USER + 6000;       // wParam string id

// Posted by the dialogs to themselves or to a sibling window.
inline constexpr UINT WM_FP_PRESS_PROMPT = WM_USER + 6001;     // press panel: wParam press 1 to 6
inline constexpr UINT WM_FP_POPUP_STATUS = WM_USER + 6002;     // popup: wParam string id, 0 clears
inline constexpr UINT WM_FP_RESTART_CAPTURE = WM_USER + 6003;  // wParam capture number
inline constexpr UINT WM_FP_IMAGE_ERROR = WM_USER + 6004;      // verification: wParam string id,
                                                               // lParam 1 to keep 4 characters
inline constexpr UINT WM_FP_POPUP_READY = WM_USER + 6005;      // popup: the hosted dialog is up
inline constexpr UINT WM_FP_CAPTURE_PROMPT = WM_USER + 6006;   // enrolment: wParam press 1 to 6,
                                                               // lParam capture number
inline constexpr UINT WM_FP_CAPTURE_PRESS = WM_USER + 6007;    // enrolment: wParam press 1 to 6
                                                               // and 1 good (high word), lParam
                                                               // capture number

// WM_FP_BAD_PRESS's lParam for a bad press that the popup's status line shows too.
inline constexpr LPARAM kBadPressOnPopup = 1;

}  // namespace fp::dialogs
