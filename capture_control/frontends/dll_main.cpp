// npVQFPAPICtrl.dll: the capture control library. Its front ends build their objects in their
// static initialisers; the entry point only ends the flat C API's object at unload.
#include <windows.h>

#include "capture_control/frontends/c_api/flat_api_global.h"

// Runs under the loader lock: nothing here waits for a thread or tears down COM objects. At the
// end of the process (reserved not null) the other threads are gone already, and the process
// object is abandoned rather than destroyed.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH) fp::c_api::EndGlobal(reserved != nullptr);
  return TRUE;
}
