// The plug-in's script objects. ScriptablePluginObject answers the page's method calls and
// property reads for one instance; ConstructablePluginObject is what the property PluginType
// reads as, and `new` on it makes another ScriptablePluginObject of the same instance. Every
// object reaches its instance through a link that reads null once the instance has ended; from
// then on it answers as a dead object does: no method, no property, every call refused.
#pragma once

#include "platform/npapi/instance_link.h"
#include "platform/npapi/script_object.h"

namespace fp::npapi_plugin {

class CPluginInstance;

class ScriptablePluginObjectBase : public npapi::ScriptObject {
 public:
  explicit ScriptablePluginObjectBase(npapi::NPP npp);
  // Writes to the ten settable property names succeed and are ignored while the instance lives.
  bool SetProperty(npapi::NPIdentifier name, const npapi::NPVariant* value) override;

 protected:
  CPluginInstance* instance() const noexcept { return link_.get(); }

 private:
  npapi::InstanceLink<CPluginInstance> link_;
};

class ConstructablePluginObject final : public ScriptablePluginObjectBase {
 public:
  using ScriptablePluginObjectBase::ScriptablePluginObjectBase;
  bool Construct(const npapi::NPVariant* args, std::uint32_t argCount,
                 npapi::NPVariant* result) override;
};

class ScriptablePluginObject final : public ScriptablePluginObjectBase {
 public:
  using ScriptablePluginObjectBase::ScriptablePluginObjectBase;
  bool HasMethod(npapi::NPIdentifier name) override;
  bool Invoke(npapi::NPIdentifier name, const npapi::NPVariant* args, std::uint32_t argCount,
              npapi::NPVariant* result) override;
  bool InvokeDefault(const npapi::NPVariant* args, std::uint32_t argCount,
                     npapi::NPVariant* result) override;
  bool HasProperty(npapi::NPIdentifier name) override;
  bool GetProperty(npapi::NPIdentifier name, npapi::NPVariant* result) override;
};

// Fetches the browser's identifiers of every method and property name (each instance start).
void BindScriptIdentifiers();

}  // namespace fp::npapi_plugin
