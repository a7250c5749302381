#include "platform/npapi/dom_event.h"

#include "platform/npapi/owners.h"

namespace fp::npapi {
namespace {

ObjectRef BrowserObject(NPP instance, NPNVariable variable) noexcept {
  NPObject* object = nullptr;
  if (GetValue(instance, variable, &object) != NPERR_NO_ERROR) return {};
  return ObjectRef::Adopt(object);
}

}  // namespace

bool DispatchDomEvent(NPP instance, const char* type) noexcept {
  ObjectRef document;
  {
    ObjectRef window = BrowserObject(instance, NPNVWindowNPObject);
    if (!window) return false;
    VariantValue value;
    if (!GetProperty(instance, window.get(), GetStringIdentifier("document"), value.out())) {
      return false;
    }
    document = value.TakeObject();
  }
  if (!document) return false;

  ObjectRef event;
  {
    const NPVariant kind = StringVariant("HTMLEvents");
    VariantValue value;
    if (!Invoke(instance, document.get(), GetStringIdentifier("createEvent"), &kind, 1,
                value.out())) {
      return false;
    }
    event = value.TakeObject();
  }
  document.reset();
  if (!event) return false;

  {
    const NPVariant args[] = {StringVariant(type), BoolVariant(true), BoolVariant(false)};
    VariantValue ignored;
    if (!Invoke(instance, event.get(), GetStringIdentifier("initEvent"), args, 3, ignored.out())) {
      return false;
    }
  }

  ObjectRef element = BrowserObject(instance, NPNVPluginElementNPObject);
  if (!element) return false;
  const NPVariant arg = ObjectVariant(event.get());
  VariantValue ignored;
  return Invoke(instance, element.get(), GetStringIdentifier("dispatchEvent"), &arg, 1,
                ignored.out());
}

}  // namespace fp::npapi
