// The plug-in interface that browsers publish, declared as far as this product uses it.
// Layouts, values and calling conventions are the browsers' and must not change: every record
// here crosses the boundary between a browser and the plug-in library as it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fp::npapi {

using NPError = std::int16_t;
using NPReason = std::int16_t;
using NPBool = unsigned char;
using NPUTF8 = char;
using NPMIMEType = char*;
// A browser-owned token for a property or method name; equal names give equal tokens.
using NPIdentifier = void*;

inline constexpr NPError NPERR_NO_ERROR = 0;
inline constexpr NPError NPERR_GENERIC_ERROR = 1;
inline constexpr NPError NPERR_INVALID_INSTANCE_ERROR = 2;
inline constexpr NPError NPERR_INVALID_FUNCTABLE_ERROR = 3;
inline constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
inline constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;

inline constexpr NPReason NPRES_DONE = 0;

// Interface version that a plug-in announces; a browser's table with another major part
// (the high byte) is refused.
inline constexpr std::uint16_t NP_VERSION_MAJOR = 0;
inline constexpr std::uint16_t NP_VERSION_MINOR = 19;

// One plug-in instance: `pdata` is the plug-in's, `ndata` the browser's.
struct NPP_t {
  void* pdata;
  void* ndata;
};
using NPP = NPP_t*;

struct NPSavedData {
  std::int32_t len;
  void* buf;
};

// Passed by pointer only; their contents are not used.
struct NPStream;
struct NPPrint;

struct NPRect {
  std::uint16_t top;
  std::uint16_t left;
  std::uint16_t bottom;
  std::uint16_t right;
};

enum NPWindowType : int { NPWindowTypeWindow = 1 };

// `window` is the plug-in's HWND for NPWindowTypeWindow.
struct NPWindow {
  void* window;
  std::int32_t x;
  std::int32_t y;
  std::uint32_t width;
  std::uint32_t height;
  NPRect clipRect;
  NPWindowType type;
};

// What the browser asks of a plug-in (NPP_GetValue).
enum NPPVariable : int {
  NPPVpluginNameString = 1,
  NPPVpluginDescriptionString = 2,
  NPPVpluginScriptableNPObject = 15,
};

// What a plug-in asks of the browser (NPN_GetValue).
enum NPNVariable : int {
  NPNVWindowNPObject = 15,
  NPNVPluginElementNPObject = 16,
};

// Script values. A string's bytes are UTF-8 and not terminated; `UTF8Length` counts them.
struct NPString {
  const NPUTF8* UTF8Characters;
  std::uint32_t UTF8Length;
};

struct NPObject;

enum NPVariantType : int {
  NPVariantType_Void = 0,
  NPVariantType_Null = 1,
  NPVariantType_Bool = 2,
  NPVariantType_Int32 = 3,
  NPVariantType_Double = 4,
  NPVariantType_String = 5,
  NPVariantType_Object = 6,
};

struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    std::int32_t intValue;
    double doubleValue;
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

// The script object record. Browsers allocate and free it through its class; a new object has
// `referenceCount` 1.
struct NPClass;
struct NPObject {
  NPClass* _class;
  std::uint32_t referenceCount;
};

// Operations of a script object class, in the order browsers read them (C calling convention).
using NPAllocateFunctionPtr = NPObject*(__cdecl*)(NPP npp, NPClass* aClass);
using NPDeallocateFunctionPtr = void(__cdecl*)(NPObject* npobj);
using NPInvalidateFunctionPtr = void(__cdecl*)(NPObject* npobj);
using NPHasMethodFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier name);
using NPInvokeFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier name,
                                           const NPVariant* args, std::uint32_t argCount,
                                           NPVariant* result);
using NPInvokeDefaultFunctionPtr = bool(__cdecl*)(NPObject* npobj, const NPVariant* args,
                                                  std::uint32_t argCount, NPVariant* result);
using NPHasPropertyFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier name);
using NPGetPropertyFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier name,
                                                NPVariant* result);
using NPSetPropertyFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier name,
                                                const NPVariant* value);
using NPRemovePropertyFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier name);
using NPEnumerationFunctionPtr = bool(__cdecl*)(NPObject* npobj, NPIdentifier** value,
                                                std::uint32_t* count);
using NPConstructFunctionPtr = bool(__cdecl*)(NPObject* npobj, const NPVariant* args,
                                              std::uint32_t argCount, NPVariant* result);

// Structure version 3 has every entry down to `construct`.
inline constexpr std::uint32_t NP_CLASS_STRUCT_VERSION = 3;

struct NPClass {
  std::uint32_t structVersion;
  NPAllocateFunctionPtr allocate;
  NPDeallocateFunctionPtr deallocate;
  NPInvalidateFunctionPtr invalidate;
  NPHasMethodFunctionPtr hasMethod;
  NPInvokeFunctionPtr invoke;
  NPInvokeDefaultFunctionPtr invokeDefault;
  NPHasPropertyFunctionPtr hasProperty;
  NPGetPropertyFunctionPtr getProperty;
  NPSetPropertyFunctionPtr setProperty;
  NPRemovePropertyFunctionPtr removeProperty;
  NPEnumerationFunctionPtr enumerate;
  NPConstructFunctionPtr construct;
};

// The library is 32-bit, like the browsers that load it. Browsers built with the platform's own
// compiler align the double of a variant to 8 bytes. Every record below is checked field by
// field against the published 32-bit layout, and every value a browser reads against its
// published number.
static_assert(sizeof(void*) == 4);
static_assert(sizeof(NPError) == 2 && sizeof(NPReason) == 2 && sizeof(NPBool) == 1);

static_assert(offsetof(NPP_t, pdata) == 0 && offsetof(NPP_t, ndata) == 4 && sizeof(NPP_t) == 8);
static_assert(offsetof(NPSavedData, len) == 0 && offsetof(NPSavedData, buf) == 4 &&
              sizeof(NPSavedData) == 8);
static_assert(offsetof(NPRect, top) == 0 && offsetof(NPRect, left) == 2 &&
              offsetof(NPRect, bottom) == 4 && offsetof(NPRect, right) == 6 && sizeof(NPRect) == 8);
static_assert(offsetof(NPWindow, window) == 0 && offsetof(NPWindow, x) == 4 &&
              offsetof(NPWindow, y) == 8 && offsetof(NPWindow, width) == 12 &&
              offsetof(NPWindow, height) == 16 && offsetof(NPWindow, clipRect) == 20 &&
              offsetof(NPWindow, type) == 28 && sizeof(NPWindow) == 32);
static_assert(offsetof(NPString, UTF8Characters) == 0 && offsetof(NPString, UTF8Length) == 4 &&
              sizeof(NPString) == 8);
static_assert(offsetof(NPVariant, type) == 0 && offsetof(NPVariant, value) == 8 &&
              sizeof(NPVariant) == 16 && alignof(NPVariant) == 8);
static_assert(offsetof(NPObject, _class) == 0 && offsetof(NPObject, referenceCount) == 4 &&
              sizeof(NPObject) == 8);
static_assert(offsetof(NPClass, structVersion) == 0 && offsetof(NPClass, allocate) == 4 &&
              offsetof(NPClass, deallocate) == 8 && offsetof(NPClass, invalidate) == 12 &&
              offsetof(NPClass, hasMethod) == 16 && offsetof(NPClass, invoke) == 20 &&
              offsetof(NPClass, invokeDefault) == 24 && offsetof(NPClass, hasProperty) == 28 &&
              offsetof(NPClass, getProperty) == 32 && offsetof(NPClass, setProperty) == 36 &&
              offsetof(NPClass, removeProperty) == 40 && offsetof(NPClass, enumerate) == 44 &&
              offsetof(NPClass, construct) == 48 && sizeof(NPClass) == 52);

static_assert(NPERR_NO_ERROR == 0 && NPERR_GENERIC_ERROR == 1 &&
              NPERR_INVALID_INSTANCE_ERROR == 2 && NPERR_INVALID_FUNCTABLE_ERROR == 3 &&
              NPERR_OUT_OF_MEMORY_ERROR == 5 && NPERR_INCOMPATIBLE_VERSION_ERROR == 8);
static_assert(NPRES_DONE == 0 && NP_VERSION_MAJOR == 0 && NP_VERSION_MINOR == 19);
static_assert(sizeof(NPWindowType) == 4 && NPWindowTypeWindow == 1);
static_assert(sizeof(NPPVariable) == 4 && NPPVpluginNameString == 1 &&
              NPPVpluginDescriptionString == 2 && NPPVpluginScriptableNPObject == 15);
static_assert(sizeof(NPNVariable) == 4 && NPNVWindowNPObject == 15 &&
              NPNVPluginElementNPObject == 16);
static_assert(sizeof(NPVariantType) == 4 && NPVariantType_Void == 0 && NPVariantType_Null == 1 &&
              NPVariantType_Bool == 2 && NPVariantType_Int32 == 3 && NPVariantType_Double == 4 &&
              NPVariantType_String == 5 && NPVariantType_Object == 6);
static_assert(NP_CLASS_STRUCT_VERSION == 3);

}  // namespace fp::npapi
