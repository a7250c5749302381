/*
 * Plays the page's side of NPAPI scripting for a plug-in under test: a window with its globals, a
 * document that creates events and an element that records them. Calls enter through the function
 * table g_domClass, which turns identifiers into names and variants into ScriptValues, then
 * forwards to the virtual methods of DomObject. Results go back through Hand, which gives the
 * plug-in its own text block or reference. An empty optional means the call fails, while an empty
 * ScriptValue is a successful answer without a value.
 */
#include "tests/platform/npapi/browser/dom_objects.h"

#include <utility>
#include <vector>

namespace fp::testing::npapi {

using namespace fp::npapi;

namespace {

// Holds only for objects whose class is g_domClass; the callbacks below are reached through that
// table alone.
DomObject* Self(NPObject* object) { return static_cast<DomObject*>(object); }

// Null for an identifier the browser has no name for; the callbacks then answer false.
const std::string* Name(NPIdentifier id) { return TestBrowser::Current().NameOf(id); }

ScriptArgs ArgsOf(const NPVariant* args, std::uint32_t count) {
  ScriptArgs values;
  for (std::uint32_t i = 0; i < count; ++i) values.push_back(ScriptValue::From(args[i]));
  return values;
}

// Hands a value to the plug-in as the owner of the variant: a text in a block of the browser's
// allocator, an object with a reference of its own.
void Hand(const ScriptValue& value, NPVariant* out) {
  TestBrowser& browser = TestBrowser::Current();
  // An object ended with its instance reads as null, as a script's dead wrapper does.
  if (value.type() == NPVariantType_Object && browser.Live(value) == nullptr) {
    out->type = NPVariantType_Null;
    return;
  }
  *out = value.Borrow();
  if (value.type() == NPVariantType_String) {
    // The borrowed characters belong to value, so the plug-in gets a copy it can free. The extra
    // byte is for the terminator: "type" takes a block of 5.
    auto* block =
        static_cast<char*>(browser.MemAlloc(static_cast<std::uint32_t>(value.AsText().size() + 1)));
    value.AsText().copy(block, value.AsText().size());
    block[value.AsText().size()] = '\0';
    out->value.stringValue.UTF8Characters = block;
  } else if (value.type() == NPVariantType_Object) {
    browser.RetainObject(value.AsObject());
  }
}

// The objects come from new, so the table has to supply this; by NPAPI's rule a class without it
// is released with free.
void __cdecl Deallocate(NPObject* object) { delete Self(object); }

bool __cdecl HasMethod(NPObject* object, NPIdentifier id) {
  const std::string* name = Name(id);
  return name && Self(object)->HasMethod(*name);
}

bool __cdecl Invoke(NPObject* object, NPIdentifier id, const NPVariant* args, std::uint32_t count,
                    NPVariant* result) {
  const std::string* name = Name(id);
  if (!name) return false;
  // On failure the result variant is left unwritten, so the caller may read it only after true.
  auto value = Self(object)->Invoke(*name, ArgsOf(args, count));
  if (!value) return false;
  Hand(*value, result);
  return true;
}

bool __cdecl HasProperty(NPObject* object, NPIdentifier id) {
  const std::string* name = Name(id);
  return name && Self(object)->HasProperty(*name);
}

bool __cdecl GetProperty(NPObject* object, NPIdentifier id, NPVariant* result) {
  const std::string* name = Name(id);
  if (!name) return false;
  auto value = Self(object)->Get(*name);
  if (!value) return false;
  Hand(*value, result);
  return true;
}

bool __cdecl SetProperty(NPObject* object, NPIdentifier id, const NPVariant* value) {
  const std::string* name = Name(id);
  return name && value && Self(object)->Set(*name, ScriptValue::From(*value));
}

// Filled by position. The null entries are allocate, invalidate, invokeDefault, removeProperty,
// enumerate and construct, in that order.
NPClass g_domClass{NP_CLASS_STRUCT_VERSION,
                   nullptr,
                   &Deallocate,
                   nullptr,
                   &HasMethod,
                   &Invoke,
                   nullptr,
                   &HasProperty,
                   &GetProperty,
                   &SetProperty,
                   nullptr,
                   nullptr,
                   nullptr};

}  // namespace

NPClass* DomClass() { return &g_domClass; }

// Sets up the NPObject header itself, as the class has no allocate entry. The count of 1 is the
// creator's reference.
DomObject::DomObject(const char* kind) : kind_(kind) {
  _class = &g_domClass;
  referenceCount = 1;
}

bool DomWindow::HasProperty(const std::string& name) const {
  return name == "document" || globals_.count(name) != 0;
}

std::optional<ScriptValue> DomWindow::Get(const std::string& name) {
  if (name == "document") return ScriptValue::Object(document_);
  auto it = globals_.find(name);
  // A missing global reads as an empty value rather than a failure, though HasProperty denies it.
  if (it == globals_.end()) return ScriptValue();
  return it->second;
}

bool DomWindow::Set(const std::string& name, const ScriptValue& value) {
  if (name == "document") return false;
  globals_[name] = value;
  return true;
}

DomWindowView::DomWindowView(NPObject* window)
    : DomObject("page window of an instance"),
      window_(static_cast<DomWindow*>(TestBrowser::Current().RetainObject(window))) {}

// The member is nulled before the release, so a second Detach, or one made during the release,
// does nothing.
void DomWindowView::Detach() {
  if (window_) TestBrowser::Current().ReleaseObject(std::exchange(window_, nullptr));
}

bool DomWindowView::HasProperty(const std::string& name) const {
  return window_ && window_->HasProperty(name);
}

std::optional<ScriptValue> DomWindowView::Get(const std::string& name) {
  // A detached view fails outright, unlike a live window asked for an unknown name.
  if (!window_) return std::nullopt;
  return window_->Get(name);
}

bool DomWindowView::Set(const std::string& name, const ScriptValue& value) {
  return window_ && window_->Set(name, value);
}

std::optional<ScriptValue> DomDocument::Invoke(const std::string& name, const ScriptArgs& args) {
  if (name != "createEvent" || args.size() != 1 || args[0].AsText() != "HTMLEvents") {
    return std::nullopt;
  }
  auto* event = new DomEventObject();
  TestBrowser::Current().Adopt(event);
  ScriptValue value = ScriptValue::Object(event);
  // Gives up the creator's reference only once value holds the event; any earlier and the event
  // would be deleted.
  TestBrowser::Current().ReleaseObject(event);
  return value;
}

std::optional<ScriptValue> DomEventObject::Invoke(const std::string& name, const ScriptArgs& args) {
  if (name != "initEvent" || args.size() != 3 || args[0].type() != NPVariantType_String ||
      args[1].type() != NPVariantType_Bool || args[2].type() != NPVariantType_Bool) {
    return std::nullopt;
  }
  // Until this has run, the event has no type to read and dispatchEvent refuses it.
  event_ = DomEvent{args[0].AsText(), args[1].AsBool(), args[2].AsBool()};
  return ScriptValue();
}

std::optional<ScriptValue> DomEventObject::Get(const std::string& name) {
  if (name != "type" || !event_) return std::nullopt;
  return ScriptValue::Text(event_->type);
}

std::optional<ScriptValue> DomElement::Invoke(const std::string& name, const ScriptArgs& args) {
  // The class is compared before the cast, because an object made by the plug-in is no DomObject.
  // The dynamic_cast then tells events from other page objects.
  if (name != "dispatchEvent" || args.size() != 1 || args[0].type() != NPVariantType_Object ||
      args[0].AsObject()->_class != DomClass()) {
    return std::nullopt;
  }
  auto* event = dynamic_cast<DomEventObject*>(static_cast<DomObject*>(args[0].AsObject()));
  if (event == nullptr || !event->event()) return std::nullopt;
  instance_.Record(*event->event());
  // No handlers run; true is the DOM's answer for an event that nobody cancelled.
  return ScriptValue::Bool(true);
}

}  // namespace fp::testing::npapi
