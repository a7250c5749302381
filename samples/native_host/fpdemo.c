/*
 * fpdemo: enrols one finger in the capture dialog of npVQFPAPICtrl.dll, captures the same finger
 * and then another, and asks the API server (ZarvoFPAPI) how similar each capture is to the
 * enrolled template.
 *
 *   fpdemo                      the user presses the sensor when asked
 *   fpdemo FILE1 ... FILE5      five 256 x 288 PGM images are pressed on the simulated sensor
 *                               through sensorsim.exe beside this program: three to enrol, one
 *                               of the same finger, one of another
 *
 * The last two lines say how each capture compared; the exit code is 0 only when the same
 * finger was accepted and the other one refused.
 */
#define COBJMACROS
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api_server/zarvofpapi.h"
#include "capture_control/frontends/c_api/fpcapture.h"

/* The engine's default: a comparison matches when its similarity is above this. */
#define MATCH_THRESHOLD 37
#define PRESSES 5
#define CAPTURE_LIMIT_MS 90000
#define FEED_LIMIT_MS 30000

static const char* g_presses[PRESSES];
static int g_feeding;
static volatile LONG g_callbacks;
static volatile LONG g_messages;

static void Step(const char* text) {
  printf("%s\n", text);
  fflush(stdout);
}

/* The result callback, on the thread that called SetAgentInfo. */
static void OnResult(void) { InterlockedIncrement(&g_callbacks); }

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FPCAPTURE_WM_GOT_TEMPLATE || message == FPCAPTURE_WM_GOT_FEATURE) {
    InterlockedIncrement(&g_messages);
    return 0;
  }
  if (message == WM_CLOSE) return 0; /* the demo ends by itself */
  return DefWindowProcW(window, message, wParam, lParam);
}

static HWND MakeWindow(void) {
  WNDCLASSW windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"FpDemoWindow";
  if (!RegisterClassW(&windowClass)) return NULL;
  HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, L"Fingerprint capture demo",
                      WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE, CW_USEDEFAULT,
                      CW_USEDEFAULT, 420, 320, NULL, NULL, windowClass.hInstance, NULL);
  if (window != NULL) UpdateWindow(window);
  return window;
}

/* Runs this thread's messages until a result has been announced both by the callback and by the
 * window message, or the limit has passed. */
static int WaitForResult(LONG callbacksBefore, LONG messagesBefore) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (g_callbacks > callbacksBefore && g_messages > messagesBefore) return 1;
    const DWORD spent = GetTickCount() - start;
    if (spent >= CAPTURE_LIMIT_MS) return 0;
    MsgWaitForMultipleObjects(0, NULL, FALSE, CAPTURE_LIMIT_MS - spent, QS_ALLINPUT);
  }
}

/* Presses one image on the simulated sensor, or asks the user for a real press. */
static int Press(int index, const char* prompt) {
  if (!g_feeding) {
    Step(prompt);
    return 1;
  }
  wchar_t command[2 * MAX_PATH + 32];
  wchar_t folder[MAX_PATH];
  DWORD length = GetModuleFileNameW(NULL, folder, MAX_PATH);
  while (length > 0 && folder[length - 1] != L'\\') --length;
  folder[length] = L'\0';
  _snwprintf(command, sizeof command / sizeof command[0] - 1, L"\"%lssensorsim.exe\" press \"%hs\"",
             folder, g_presses[index]);
  command[sizeof command / sizeof command[0] - 1] = L'\0';

  STARTUPINFOW startup;
  PROCESS_INFORMATION process;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    fprintf(stderr, "fpdemo: cannot start sensorsim.exe\n");
    return 0;
  }
  DWORD code = 1;
  if (WaitForSingleObject(process.hProcess, FEED_LIMIT_MS) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (code != 0) fprintf(stderr, "fpdemo: sensorsim.exe could not press %s\n", g_presses[index]);
  return code == 0;
}

/* The agent information: "key: value" lines, handed over as hexadecimal text. */
static void AgentInfo(char* hex, size_t room) {
  static const char text[] = "UsrNam: demo\r\nPktVer: 4.7\r\n";
  size_t i;
  for (i = 0; text[i] != '\0' && 2 * i + 2 < room; ++i)
    sprintf(hex + 2 * i, "%02X", (unsigned char)text[i]);
  hex[2 * i] = '\0';
}

/* Fetches a result: its length first, then the text into a buffer one byte longer. */
static char* FetchResult(int (*length)(void), int (*fetch)(char*, int)) {
  const int size = length();
  if (size <= 0) return NULL;
  char* text = (char*)malloc((size_t)size + 1);
  if (text == NULL) return NULL;
  if (fetch(text, size + 1) != FPCAPTURE_OK) {
    free(text);
    return NULL;
  }
  return text;
}

/* The data of the one finger of a client package: the last of its ";"-ended items. */
static char* FingerData(char* package) {
  size_t end = strlen(package);
  if (end == 0 || package[end - 1] != ';') return NULL;
  package[end - 1] = '\0';
  char* data = strrchr(package, ';');
  return data != NULL && data[1] != '\0' ? data + 1 : NULL;
}

static BSTR WideCopy(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
  BSTR copy = SysAllocStringLen(NULL, (UINT)(length > 0 ? length - 1 : 0));
  if (copy != NULL && length > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, copy, length);
  return copy;
}

/* Enrols finger R2 in the enrolment dialog inside the window; the template's hexadecimal text. */
static char* Enrol(const char* agentInfo) {
  Step("enrolling finger R2 in the enrolment dialog");
  SetCtrlType(FPCAPTURE_REGISTER);
  SetAgentInfo(agentInfo);
  if (SelectFingerToReg("R2") != FPCAPTURE_OK) return NULL;
  const LONG callbacks = g_callbacks, messages = g_messages;
  if (!g_feeding) Step("press finger R2 on the sensor, three times");
  for (int press = 0; g_feeding && press < 3; ++press) {
    if (!Press(press, NULL)) return NULL;
  }
  if (!WaitForResult(callbacks, messages)) {
    fprintf(stderr, "fpdemo: no template arrived\n");
    return NULL;
  }
  char* package = FetchResult(GetFingerPrintDataLength, GetFingerPrintData);
  if (package == NULL) return NULL;
  Step("template of R2 received");
  char* data = FingerData(package);
  char* hex = data != NULL ? _strdup(data) : NULL;
  free(package);
  return hex;
}

/* Captures one verification feature in the verification dialog; its hexadecimal text. */
static char* Capture(const char* agentInfo, int press, const char* what) {
  printf("capturing %s in the verification dialog\n", what);
  fflush(stdout);
  SetCtrlType(FPCAPTURE_VERIFY);
  const LONG callbacks = g_callbacks, messages = g_messages;
  SetAgentInfo(agentInfo);
  if (!Press(press, "press a finger on the sensor")) return NULL;
  if (!WaitForResult(callbacks, messages)) {
    fprintf(stderr, "fpdemo: no feature arrived\n");
    return NULL;
  }
  char* package = FetchResult(GetVerDatalen, GetVerData);
  if (package == NULL) return NULL;
  char* data = FingerData(package);
  char* hex = data != NULL ? _strdup(data) : NULL;
  free(package);
  return hex;
}

static int Compare(IFPAPICtrl* server, const char* templateHex, const char* featureHex) {
  BSTR first = WideCopy(templateHex), second = WideCopy(featureHex);
  SHORT similarity = -1;
  if (first == NULL || second == NULL ||
      FAILED(IFPAPICtrl_VerifyWithHexString(server, first, second, &similarity)))
    similarity = -1;
  SysFreeString(first);
  SysFreeString(second);
  return similarity;
}

int main(int argc, char** argv) {
  if (argc != 1 && argc != 1 + PRESSES) {
    fprintf(stderr, "usage: fpdemo [ENROL1.pgm ENROL2.pgm ENROL3.pgm SAME.pgm OTHER.pgm]\n");
    return 2;
  }
  g_feeding = argc == 1 + PRESSES;
  for (int i = 0; g_feeding && i < PRESSES; ++i) g_presses[i] = argv[1 + i];

  if (FAILED(CoInitialize(NULL))) return 1;
  HWND window = MakeWindow();
  if (window == NULL) return 1;
  char agentInfo[128];
  AgentInfo(agentInfo, sizeof agentInfo);
  SetWindowHwnd(window);
  SetFeatureEventFunc(OnResult);

  int status = 1;
  char* templateHex = Enrol(agentInfo);
  char* same = templateHex != NULL ? Capture(agentInfo, 3, "the same finger") : NULL;
  char* other = same != NULL ? Capture(agentInfo, 4, "another finger") : NULL;
  IFPAPICtrl* server = NULL;
  SHORT ready = -1;
  if (other != NULL) {
    Step("comparing both captures with the template in the API server");
    if (SUCCEEDED(CoCreateInstance(&CLSID_FPAPICtrl, NULL, CLSCTX_INPROC_SERVER, &IID_IFPAPICtrl,
                                   (void**)&server)))
      IFPAPICtrl_InitVerify(server, &ready);
  }
  if (server != NULL && ready == 0) {
    const int sameScore = Compare(server, templateHex, same);
    const int otherScore = Compare(server, templateHex, other);
    const int accepted = sameScore > MATCH_THRESHOLD, refused = otherScore <= MATCH_THRESHOLD;
    printf("same finger: similarity %d, %s\n", sameScore, accepted ? "accepted" : "refused");
    printf("other finger: similarity %d, %s\n", otherScore, refused ? "refused" : "accepted");
    status = accepted && refused ? 0 : 1;
  } else if (other != NULL) {
    fprintf(stderr, "fpdemo: the API server cannot be created\n");
  }
  if (server != NULL) IFPAPICtrl_Release(server);
  free(templateHex);
  free(same);
  free(other);
  DestroyWindow(window);
  CoUninitialize();
  return status;
}
