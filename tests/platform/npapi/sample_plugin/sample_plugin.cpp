// A small plug-in library over the plug-in interface helpers: its script object adds numbers,
// echoes texts, counts arguments and raises a DOM event on its element; it sets one page
// global at start. It lets the test browser and the helpers be tested against each other.
#include <memory>
#include <string>

#include "platform/npapi/browser.h"
#include "platform/npapi/dom_event.h"
#include "platform/npapi/instance_link.h"
#include "platform/npapi/script_object.h"
#include "platform/npapi/script_table.h"

namespace {

using namespace fp::npapi;

struct SampleInstance {
  explicit SampleInstance(NPP handle) : npp(handle), anchor(this) {}
  NPP npp;
  InstanceAnchor<SampleInstance> anchor;
  ObjectRef scriptable;
};

MethodTable<SampleInstance>& Methods() {
  static MethodTable<SampleInstance> table{
      {"add", "nn",
       [](SampleInstance&, const ScriptArgs& a) {
         return Reply::Number(a.Number(0) + a.Number(1));
       }},
      {"echo", "t", [](SampleInstance&, const ScriptArgs& a) { return Reply::Text(a.Text(0)); }},
      {"count", ".",
       [](SampleInstance&, const ScriptArgs& a) {
         return Reply::Number(static_cast<std::int32_t>(a.size()));
       }},
      {"announce", "t",
       [](SampleInstance& instance, const ScriptArgs& a) {
         return DispatchDomEvent(instance.npp, a.Text(0).c_str()) ? Reply::Nothing()
                                                                  : Reply::Failure();
       }},
  };
  return table;
}

class SampleObject : public ScriptObject {
 public:
  explicit SampleObject(NPP npp) : ScriptObject(npp) {
    if (npp && npp->pdata) link_ = static_cast<SampleInstance*>(npp->pdata)->anchor.Link();
  }
  bool HasMethod(NPIdentifier name) override { return Methods().Has(name); }
  bool Invoke(NPIdentifier name, const NPVariant* args, std::uint32_t count,
              NPVariant* result) override {
    return Methods().Invoke(name, link_.get(), args, count, result);
  }

 private:
  InstanceLink<SampleInstance> link_;
};

NPError __cdecl New(NPMIMEType, NPP npp, std::uint16_t, std::int16_t, char*[], char*[],
                    NPSavedData*) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  auto instance = std::make_unique<SampleInstance>(npp);
  npp->pdata = instance.get();
  Methods().Bind();
  NPObject* window = nullptr;
  if (GetValue(npp, NPNVWindowNPObject, &window) == NPERR_NO_ERROR) {
    ObjectRef page = ObjectRef::Adopt(window);
    const NPVariant greeting = StringVariant("hello");
    SetProperty(npp, page.get(), GetStringIdentifier("sampleGreeting"), &greeting);
  }
  instance.release();
  return NPERR_NO_ERROR;
}

NPError __cdecl Destroy(NPP npp, NPSavedData**) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  std::unique_ptr<SampleInstance> instance(static_cast<SampleInstance*>(npp->pdata));
  npp->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError __cdecl SetWindow(NPP npp, NPWindow* window) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  return window ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
}

NPError __cdecl GetValueOfPlugin(NPP npp, NPPVariable variable, void* value) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  auto* instance = static_cast<SampleInstance*>(npp->pdata);
  if (instance == nullptr || variable != NPPVpluginScriptableNPObject) return NPERR_GENERIC_ERROR;
  if (!instance->scriptable) instance->scriptable = CreateScriptObject<SampleObject>(npp);
  *static_cast<NPObject**>(value) = RetainObject(instance->scriptable.get());
  return NPERR_NO_ERROR;
}

}  // namespace

extern "C" {

NPError __stdcall NP_GetEntryPoints(NPPluginFuncs* table) {
  if (table == nullptr || table->size < kMinimumPluginTableSize) {
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  table->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  table->newp = &New;
  table->destroy = &Destroy;
  table->setwindow = &SetWindow;
  table->getvalue = &GetValueOfPlugin;
  return NPERR_NO_ERROR;
}

NPError __stdcall NP_Initialize(NPNetscapeFuncs* table) { return AdoptBrowserFunctions(table); }

NPError __stdcall NP_Shutdown() {
  ForgetBrowserFunctions();
  return NPERR_NO_ERROR;
}

}  // extern "C"
