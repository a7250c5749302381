// The two function tables that a browser and a plug-in library exchange at load time, and the
// library's three entry points. Table entries use the C calling convention, the entry points
// the standard one (WINAPI). Entries this product does not call are kept as untyped slots so
// that every later entry stays at its published offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/npapi/plugin_types.h"

namespace fp::npapi {

// Browser functions, in the browser's table order.
using NPN_MemAllocProcPtr = void*(__cdecl*)(std::uint32_t size);
using NPN_MemFreeProcPtr = void(__cdecl*)(void* ptr);
using NPN_GetValueProcPtr = NPError(__cdecl*)(NPP instance, NPNVariable variable, void* value);
using NPN_GetStringIdentifierProcPtr = NPIdentifier(__cdecl*)(const NPUTF8* name);
using NPN_CreateObjectProcPtr = NPObject*(__cdecl*)(NPP npp, NPClass* aClass);
using NPN_RetainObjectProcPtr = NPObject*(__cdecl*)(NPObject* obj);
using NPN_ReleaseObjectProcPtr = void(__cdecl*)(NPObject* obj);
using NPN_InvokeProcPtr = bool(__cdecl*)(NPP npp, NPObject* obj, NPIdentifier methodName,
                                         const NPVariant* args, std::uint32_t argCount,
                                         NPVariant* result);
using NPN_GetPropertyProcPtr = bool(__cdecl*)(NPP npp, NPObject* obj, NPIdentifier propertyName,
                                              NPVariant* result);
using NPN_SetPropertyProcPtr = bool(__cdecl*)(NPP npp, NPObject* obj, NPIdentifier propertyName,
                                              const NPVariant* value);
using NPN_ReleaseVariantValueProcPtr = void(__cdecl*)(NPVariant* variant);

struct NPNetscapeFuncs {
  std::uint16_t size;  // bytes of the table the browser offers
  std::uint16_t version;
  void* geturl;
  void* posturl;
  void* requestread;
  void* newstream;
  void* write;
  void* destroystream;
  void* status;
  void* uagent;
  NPN_MemAllocProcPtr memalloc;
  NPN_MemFreeProcPtr memfree;
  void* memflush;
  void* reloadplugins;
  void* getJavaEnv;
  void* getJavaPeer;
  void* geturlnotify;
  void* posturlnotify;
  NPN_GetValueProcPtr getvalue;
  void* setvalue;
  void* invalidaterect;
  void* invalidateregion;
  void* forceredraw;
  NPN_GetStringIdentifierProcPtr getstringidentifier;
  void* getstringidentifiers;
  void* getintidentifier;
  void* identifierisstring;
  void* utf8fromidentifier;
  void* intfromidentifier;
  NPN_CreateObjectProcPtr createobject;
  NPN_RetainObjectProcPtr retainobject;
  NPN_ReleaseObjectProcPtr releaseobject;
  NPN_InvokeProcPtr invoke;
  void* invokeDefault;
  void* evaluate;
  NPN_GetPropertyProcPtr getproperty;
  NPN_SetPropertyProcPtr setproperty;
  void* removeproperty;
  void* hasproperty;
  void* hasmethod;
  NPN_ReleaseVariantValueProcPtr releasevariantvalue;
  void* setexception;
  void* pushpopupsenabledstate;
  void* poppopupsenabledstate;
  void* enumerate;
  void* pluginthreadasynccall;
  void* construct;
};

// The shortest browser table a plug-in accepts: every entry down to `construct`.
inline constexpr std::size_t kMinimumBrowserTableSize = 184;
static_assert(offsetof(NPNetscapeFuncs, construct) + sizeof(void*) == kMinimumBrowserTableSize);
static_assert(sizeof(NPNetscapeFuncs) == kMinimumBrowserTableSize);
// The published 32-bit offsets of the entries this library calls or copies.
static_assert(offsetof(NPNetscapeFuncs, size) == 0 && offsetof(NPNetscapeFuncs, version) == 2 &&
              offsetof(NPNetscapeFuncs, geturl) == 4 && offsetof(NPNetscapeFuncs, memalloc) == 36 &&
              offsetof(NPNetscapeFuncs, memfree) == 40 &&
              offsetof(NPNetscapeFuncs, getvalue) == 68 &&
              offsetof(NPNetscapeFuncs, getstringidentifier) == 88 &&
              offsetof(NPNetscapeFuncs, createobject) == 112 &&
              offsetof(NPNetscapeFuncs, retainobject) == 116 &&
              offsetof(NPNetscapeFuncs, releaseobject) == 120 &&
              offsetof(NPNetscapeFuncs, invoke) == 124 &&
              offsetof(NPNetscapeFuncs, getproperty) == 136 &&
              offsetof(NPNetscapeFuncs, setproperty) == 140 &&
              offsetof(NPNetscapeFuncs, releasevariantvalue) == 156 &&
              offsetof(NPNetscapeFuncs, setexception) == 160 &&
              offsetof(NPNetscapeFuncs, construct) == 180);

// Plug-in functions, in the plug-in table's order.
using NPP_NewProcPtr = NPError(__cdecl*)(NPMIMEType pluginType, NPP instance, std::uint16_t mode,
                                         std::int16_t argc, char* argn[], char* argv[],
                                         NPSavedData* saved);
using NPP_DestroyProcPtr = NPError(__cdecl*)(NPP instance, NPSavedData** save);
using NPP_SetWindowProcPtr = NPError(__cdecl*)(NPP instance, NPWindow* window);
using NPP_NewStreamProcPtr = NPError(__cdecl*)(NPP instance, NPMIMEType type, NPStream* stream,
                                               NPBool seekable, std::uint16_t* stype);
using NPP_DestroyStreamProcPtr = NPError(__cdecl*)(NPP instance, NPStream* stream, NPReason reason);
using NPP_StreamAsFileProcPtr = void(__cdecl*)(NPP instance, NPStream* stream, const char* fname);
using NPP_WriteReadyProcPtr = std::int32_t(__cdecl*)(NPP instance, NPStream* stream);
using NPP_WriteProcPtr = std::int32_t(__cdecl*)(NPP instance, NPStream* stream, std::int32_t offset,
                                                std::int32_t len, void* buffer);
using NPP_PrintProcPtr = void(__cdecl*)(NPP instance, NPPrint* platformPrint);
using NPP_HandleEventProcPtr = std::int16_t(__cdecl*)(NPP instance, void* event);
using NPP_URLNotifyProcPtr = void(__cdecl*)(NPP instance, const char* url, NPReason reason,
                                            void* notifyData);
using NPP_GetValueProcPtr = NPError(__cdecl*)(NPP instance, NPPVariable variable, void* value);
using NPP_SetValueProcPtr = NPError(__cdecl*)(NPP instance, NPNVariable variable, void* value);

// The plug-in's table, as far as this plug-in fills it; browsers may offer a longer one.
struct NPPluginFuncs {
  std::uint16_t size;
  std::uint16_t version;
  NPP_NewProcPtr newp;
  NPP_DestroyProcPtr destroy;
  NPP_SetWindowProcPtr setwindow;
  NPP_NewStreamProcPtr newstream;
  NPP_DestroyStreamProcPtr destroystream;
  NPP_StreamAsFileProcPtr asfile;
  NPP_WriteReadyProcPtr writeready;
  NPP_WriteProcPtr write;
  NPP_PrintProcPtr print;
  NPP_HandleEventProcPtr event;
  NPP_URLNotifyProcPtr urlnotify;
  void* javaClass;
  NPP_GetValueProcPtr getvalue;
  NPP_SetValueProcPtr setvalue;
};

// The shortest plug-in table a browser may hand over: every entry down to `setvalue`.
inline constexpr std::size_t kMinimumPluginTableSize = 60;
static_assert(offsetof(NPPluginFuncs, setvalue) + sizeof(void*) == kMinimumPluginTableSize);
static_assert(sizeof(NPPluginFuncs) == kMinimumPluginTableSize);
// The published 32-bit offsets of every entry.
static_assert(offsetof(NPPluginFuncs, size) == 0 && offsetof(NPPluginFuncs, version) == 2 &&
              offsetof(NPPluginFuncs, newp) == 4 && offsetof(NPPluginFuncs, destroy) == 8 &&
              offsetof(NPPluginFuncs, setwindow) == 12 &&
              offsetof(NPPluginFuncs, newstream) == 16 &&
              offsetof(NPPluginFuncs, destroystream) == 20 &&
              offsetof(NPPluginFuncs, asfile) == 24 && offsetof(NPPluginFuncs, writeready) == 28 &&
              offsetof(NPPluginFuncs, write) == 32 && offsetof(NPPluginFuncs, print) == 36 &&
              offsetof(NPPluginFuncs, event) == 40 && offsetof(NPPluginFuncs, urlnotify) == 44 &&
              offsetof(NPPluginFuncs, javaClass) == 48 && offsetof(NPPluginFuncs, getvalue) == 52 &&
              offsetof(NPPluginFuncs, setvalue) == 56);

// The library's exports, undecorated.
using NP_GetEntryPointsFunc = NPError(__stdcall*)(NPPluginFuncs* pluginFuncs);
using NP_InitializeFunc = NPError(__stdcall*)(NPNetscapeFuncs* browserFuncs);
using NP_ShutdownFunc = NPError(__stdcall*)();

}  // namespace fp::npapi
