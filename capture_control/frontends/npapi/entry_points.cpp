// The plug-in's exports and the functions of its plug-in table. No exception leaves them.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "capture_control/frontends/npapi/element_parameters.h"
#include "capture_control/frontends/npapi/plugin_instance.h"
#include "platform/npapi/browser.h"
#include "platform/npapi/function_tables.h"
#include "platform/win32/structured_guard.h"

namespace fp::npapi_plugin {
namespace {

using namespace fp::npapi;

CPluginInstance* InstanceOf(NPP npp) { return static_cast<CPluginInstance*>(npp->pdata); }

NPError __cdecl New(NPMIMEType, NPP npp, std::uint16_t, std::int16_t argc, char* argn[],
                    char* argv[], NPSavedData*) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  return win32::GuardCode(NPERR_OUT_OF_MEMORY_ERROR, [&]() -> NPError {
    std::vector<std::pair<std::string_view, std::string_view>> parameters;
    for (int i = 0; i < argc; ++i) {
      if (argn && argv && argn[i] && argv[i]) parameters.emplace_back(argn[i], argv[i]);
    }
    try {
      // The instance enters the browser's record itself; it stays there once made.
      std::unique_ptr<CPluginInstance> instance =
          std::make_unique<CPluginInstance>(npp, ReadElementParameters(parameters));
      instance.release();
    } catch (...) {
      npp->pdata = nullptr;
      return NPERR_OUT_OF_MEMORY_ERROR;
    }
    return NPERR_NO_ERROR;
  });
}

NPError __cdecl Destroy(NPP npp, NPSavedData**) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginInstance::End(InstanceOf(npp));
  npp->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError __cdecl SetWindow(NPP npp, NPWindow* window) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginInstance* instance = InstanceOf(npp);
  if (window == nullptr || instance == nullptr) return NPERR_GENERIC_ERROR;
  // Moves and resizes after the set-up reach the window procedure.
  if (instance->windowReady() || window->window == nullptr) return NPERR_NO_ERROR;
  return win32::GuardCode(NPERR_GENERIC_ERROR, [&] {
    CPluginInstance::Busy busy(*instance);
    instance->CreateDialogs(*window);
    return NPERR_NO_ERROR;
  });
}

NPError __cdecl GetValueOfPlugin(NPP npp, NPPVariable variable, void* value) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginInstance* instance = InstanceOf(npp);
  if (instance == nullptr || value == nullptr) return NPERR_GENERIC_ERROR;
  switch (variable) {
    case NPPVpluginNameString:
      *static_cast<const char**>(value) = "NPRuntimeTest";
      return NPERR_NO_ERROR;
    case NPPVpluginDescriptionString:
      *static_cast<const char**>(value) = "NPRuntime scriptability API test plugin";
      return NPERR_NO_ERROR;
    case NPPVpluginScriptableNPObject:
      *static_cast<NPObject**>(value) =
          win32::GuardCode<NPObject*>(nullptr, [&] { return instance->GetScriptableObject(); });
      return NPERR_NO_ERROR;
    default:
      return NPERR_GENERIC_ERROR;
  }
}

// New stream, destroy stream and set value share one answer; so do the three that do nothing.
NPError __cdecl NewStream(NPP npp, NPMIMEType, NPStream*, NPBool, std::uint16_t*) {
  return npp ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}
NPError __cdecl DestroyStream(NPP npp, NPStream*, NPReason) {
  return npp ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}
NPError __cdecl SetValueOfPlugin(NPP npp, NPNVariable, void*) {
  return npp ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}
void __cdecl StreamAsFile(NPP, NPStream*, const char*) {}
void __cdecl Print(NPP, NPPrint*) {}
void __cdecl URLNotify(NPP, const char*, NPReason, void*) {}

// All stream data is accepted and dropped.
std::int32_t __cdecl WriteReady(NPP npp, NPStream*) {
  return npp ? 0x0FFFFFFF : NPERR_INVALID_INSTANCE_ERROR;
}
std::int32_t __cdecl Write(NPP npp, NPStream*, std::int32_t, std::int32_t len, void*) {
  return npp ? len : NPERR_INVALID_INSTANCE_ERROR;
}
std::int16_t __cdecl HandleEvent(NPP, void*) { return 0; }

}  // namespace
}  // namespace fp::npapi_plugin

extern "C" {

fp::npapi::NPError __stdcall NP_GetEntryPoints(fp::npapi::NPPluginFuncs* table) {
  using namespace fp::npapi;
  using namespace fp::npapi_plugin;
  if (table == nullptr || table->size < kMinimumPluginTableSize) {
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  table->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  table->newp = &New;
  table->destroy = &Destroy;
  table->setwindow = &SetWindow;
  table->newstream = &NewStream;
  table->destroystream = &DestroyStream;
  table->asfile = &StreamAsFile;
  table->writeready = &WriteReady;
  table->write = &Write;
  table->print = &Print;
  table->event = &HandleEvent;
  table->urlnotify = &URLNotify;
  table->javaClass = nullptr;
  table->getvalue = &GetValueOfPlugin;
  table->setvalue = &SetValueOfPlugin;
  return NPERR_NO_ERROR;
}

fp::npapi::NPError __stdcall NP_Initialize(fp::npapi::NPNetscapeFuncs* table) {
  return fp::npapi::AdoptBrowserFunctions(table);
}

fp::npapi::NPError __stdcall NP_Shutdown() {
  fp::npapi::ForgetBrowserFunctions();
  return fp::npapi::NPERR_NO_ERROR;
}

}  // extern "C"
