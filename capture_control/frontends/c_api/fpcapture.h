/*
 * fpcapture.h: the flat C interface of npVQFPAPICtrl.dll, for native Windows programs that
 * enrol and verify fingerprints without COM or a browser.
 *
 * Every function exists twice: the plain name in the C calling convention and the name ending
 * in Ex in the standard calling convention; both behave alike and both are exported without
 * decoration, so GetProcAddress finds them by these names.
 *
 * Threads: the functions, the capture dialogs, their result messages and the callback all
 * belong to the thread that calls SetAgentInfo. That thread must run a message loop, and it
 * needs COM: the library initialises COM only on the thread that loads it.
 *
 * Texts are zero-terminated narrow strings in the system's ANSI code page; a null text counts
 * as an empty one.
 *
 * Typical use:
 *   SetWindowHwnd(window);                 (the child modes need one; the popups may do without)
 *   SetCtrlType(FPCAPTURE_VERIFY);
 *   SetFeatureEventFunc(OnResult);
 *   SetAgentInfo(agentInformation);        (builds the dialog; it opens the sensor)
 *   SelectFingerToReg("R2");               (enrolment modes)
 *   ShowPopupWindow();                     (popup modes; returns when the popup closes)
 * then, on the callback or on FPCAPTURE_WM_GOT_FEATURE / FPCAPTURE_WM_GOT_TEMPLATE at the host
 * window:
 *   int length = GetFingerPrintDataLength();
 *   char* text = malloc(length + 1);
 *   GetFingerPrintData(text, length + 1);
 *
 * The library stays loaded once SetAgentInfo has built a dialog: its windows and the sensor's
 * capture thread run its code, so FreeLibrary then only drops the program's reference. A
 * program may call FreeLibrary or end at any time.
 */
#ifndef FPCAPTURE_H
#define FPCAPTURE_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef FPCAPTURE_API
#define FPCAPTURE_API __declspec(dllimport)
#endif

/* Presentation modes of SetCtrlType. Any other value selects FPCAPTURE_VERIFY_POPUP. */
#define FPCAPTURE_REGISTER_POPUP 0 /* enrolment in a popup run by ShowPopupWindow */
#define FPCAPTURE_VERIFY_POPUP 1   /* verification in a popup run by ShowPopupWindow */
#define FPCAPTURE_REGISTER 2       /* enrolment dialog inside the host window */
#define FPCAPTURE_VERIFY 3         /* verification dialog inside the host window */

/* Posted to the host window (child modes) when a result is ready; both parameters are 0. */
#define FPCAPTURE_WM_GOT_TEMPLATE (WM_USER + 208)
#define FPCAPTURE_WM_GOT_FEATURE (WM_USER + 511)

/* Answers of the functions. */
#define FPCAPTURE_OK 0
#define FPCAPTURE_NO_CORE (-1)     /* the library could not build its core at load */
#define FPCAPTURE_NO_RESULT (-501) /* no result, a null buffer, or a buffer too small */

/* Called on the SetAgentInfo thread right after a result message was posted. It may call any
 * function of this header, SetAgentInfo included. One slot serves the whole process. */
typedef void (*FEATURE_EVENT_FUNC)(void);

/* Stores the host window: parent of the dialogs, receiver of the result messages in the child
 * modes. Returns the handle given. */
FPCAPTURE_API HWND __cdecl SetWindowHwnd(HWND window);
FPCAPTURE_API HWND __stdcall SetWindowHwndEx(HWND window);

/* Chooses the presentation mode for the next SetAgentInfo. Returns 0, or -1 without the core. */
FPCAPTURE_API int __cdecl SetCtrlType(int type);
FPCAPTURE_API int __stdcall SetCtrlTypeEx(int type);

/* Builds a fresh popup and dialog for the mode (replacing earlier ones, also from inside the
 * callback), initialises the core with the default token and applies the agent information
 * (the hexadecimal form of CR LF separated "key: value" lines; see docs/formats.md). Returns the
 * core's answer (0 when the text was read), or -1 without the core. */
FPCAPTURE_API short __cdecl SetAgentInfo(const char* agentInfo);
FPCAPTURE_API short __stdcall SetAgentInfoEx(const char* agentInfo);

/* Queues fingers for enrolment by their codes ("R1" to "R5", "L1" to "L5", e.g. "R2L2") and
 * selects the first. Returns 0, or -1 without the core or in a verification mode. */
FPCAPTURE_API short __cdecl SelectFingerToReg(const char* fingerCodes);
FPCAPTURE_API short __stdcall SelectFingerToRegEx(const char* fingerCodes);

/* Runs the popup modally on the calling thread (popup modes); returns when it closes, at once in
 * the child modes. Returns 0, or -1 without the core. */
FPCAPTURE_API int __cdecl ShowPopupWindow(void);
FPCAPTURE_API int __stdcall ShowPopupWindowEx(void);

/* Stores the result callback; a null pointer keeps the one set before. Returns the argument. */
FPCAPTURE_API FEATURE_EVENT_FUNC __cdecl SetFeatureEventFunc(FEATURE_EVENT_FUNC callback);
FPCAPTURE_API FEATURE_EVENT_FUNC __stdcall SetFeatureEventFuncEx(FEATURE_EVENT_FUNC callback);

/* The result of the mode: the enrolment package, or the verification package of the last
 * capture. The length functions answer the text's length (0 when there is no result, -1 without
 * the core) and never use a capture up. The data functions fill `buffer` with `size` zero bytes,
 * then copy the text and its terminating zero: the very text the length function measured for
 * this capture. They answer 0, FPCAPTURE_NO_RESULT when there is no result or it does not fit
 * (size must exceed the length), or -1 without the core. A verification capture is used up once
 * it has been copied; the next fetch waits for the next capture. */
FPCAPTURE_API int __cdecl GetFingerPrintDataLength(void);
FPCAPTURE_API int __stdcall GetFingerPrintDataLengthEx(void);
FPCAPTURE_API int __cdecl GetFingerPrintData(char* buffer, int size);
FPCAPTURE_API int __stdcall GetFingerPrintDataEx(char* buffer, int size);

/* The same for the labelled verification package. */
FPCAPTURE_API int __cdecl GetVerDatalen(void);
FPCAPTURE_API int __stdcall GetVerDatalenEx(void);
FPCAPTURE_API int __cdecl GetVerData(char* buffer, int size);
FPCAPTURE_API int __stdcall GetVerDataEx(char* buffer, int size);

/* The same for the identification package (no user id). Here the length already counts the
 * terminating zero, so a buffer of exactly that size is enough. */
FPCAPTURE_API int __cdecl GetIdeDatalen(void);
FPCAPTURE_API int __stdcall GetIdeDatalenEx(void);
FPCAPTURE_API int __cdecl GetIdeData(char* buffer, int size);
FPCAPTURE_API int __stdcall GetIdeDataEx(char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif /* FPCAPTURE_H */
