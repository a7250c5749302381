#include "platform/npapi/browser.h"

#include <cstring>

namespace fp::npapi {
namespace {

// Zero until the browser initialises the library: every entry then reads as missing.
NPNetscapeFuncs g_browser{};

}  // namespace

NPError AdoptBrowserFunctions(const NPNetscapeFuncs* table) noexcept {
  if (table == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  if ((table->version >> 8) != NP_VERSION_MAJOR) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (table->size < kMinimumBrowserTableSize) return NPERR_INVALID_FUNCTABLE_ERROR;
  NPNetscapeFuncs copy{};
  copy.size = table->size;
  copy.version = table->version;
  // The entries from geturl up to and including setexception; the later ones are not used.
  constexpr std::size_t first = offsetof(NPNetscapeFuncs, geturl);
  constexpr std::size_t end = offsetof(NPNetscapeFuncs, setexception) + sizeof(void*);
  std::memcpy(reinterpret_cast<char*>(&copy) + first, reinterpret_cast<const char*>(table) + first,
              end - first);
  g_browser = copy;
  return NPERR_NO_ERROR;
}

void ForgetBrowserFunctions() noexcept { g_browser = NPNetscapeFuncs{}; }

std::uint16_t BrowserTableSize() noexcept { return g_browser.size; }
std::uint16_t BrowserTableVersion() noexcept { return g_browser.version; }

void* MemAlloc(std::uint32_t size) noexcept {
  return g_browser.memalloc ? g_browser.memalloc(size) : nullptr;
}

NPError GetValue(NPP instance, NPNVariable variable, void* value) noexcept {
  return g_browser.getvalue ? g_browser.getvalue(instance, variable, value) : NPERR_GENERIC_ERROR;
}

NPIdentifier GetStringIdentifier(const char* name) noexcept {
  return g_browser.getstringidentifier ? g_browser.getstringidentifier(name) : nullptr;
}

NPObject* CreateObject(NPP instance, NPClass* objectClass) noexcept {
  return g_browser.createobject ? g_browser.createobject(instance, objectClass) : nullptr;
}

NPObject* RetainObject(NPObject* object) noexcept {
  return g_browser.retainobject && object ? g_browser.retainobject(object) : object;
}

void ReleaseObject(NPObject* object) noexcept {
  if (g_browser.releaseobject && object) g_browser.releaseobject(object);
}

bool Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args,
            std::uint32_t argCount, NPVariant* result) noexcept {
  return g_browser.invoke && object &&
         g_browser.invoke(instance, object, method, args, argCount, result);
}

bool GetProperty(NPP instance, NPObject* object, NPIdentifier property,
                 NPVariant* result) noexcept {
  return g_browser.getproperty && object &&
         g_browser.getproperty(instance, object, property, result);
}

bool SetProperty(NPP instance, NPObject* object, NPIdentifier property,
                 const NPVariant* value) noexcept {
  return g_browser.setproperty && object &&
         g_browser.setproperty(instance, object, property, value);
}

void ReleaseVariantValue(NPVariant* variant) noexcept {
  if (g_browser.releasevariantvalue && variant) g_browser.releasevariantvalue(variant);
}

}  // namespace fp::npapi
