// The browser's own script objects: the page's window (with the page's global variables and its
// document), the document (which makes events), events and plug-in elements (which dispatch
// them to the page's handler).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "tests/platform/npapi/browser/test_browser.h"

namespace fp::testing::npapi {

// A browser object; the class table of every browser object forwards to these operations.
class DomObject : public NPObject {
 public:
  explicit DomObject(const char* kind);
  DomObject(const DomObject&) = delete;
  DomObject& operator=(const DomObject&) = delete;
  virtual ~DomObject() = default;
  const char* kind() const noexcept { return kind_; }

  virtual bool HasMethod(const std::string&) const { return false; }
  virtual std::optional<ScriptValue> Invoke(const std::string&, const ScriptArgs&) {
    return std::nullopt;
  }
  virtual bool HasProperty(const std::string&) const { return false; }
  virtual std::optional<ScriptValue> Get(const std::string&) { return std::nullopt; }
  virtual bool Set(const std::string&, const ScriptValue&) { return false; }

 private:
  const char* kind_;
};

// The class table shared by every browser object.
NPClass* DomClass();

// The page's window: any property can be set and read (the page's globals); "document" is the
// page's document.
class DomWindow : public DomObject {
 public:
  explicit DomWindow(NPObject* document) : DomObject("page window"), document_(document) {}
  bool HasProperty(const std::string& name) const override;
  std::optional<ScriptValue> Get(const std::string& name) override;
  bool Set(const std::string& name, const ScriptValue& value) override;
  // Drops the globals, as leaving the page does.
  void ClearGlobals() { globals_.clear(); }

 private:
  NPObject* document_;  // the page's reference
  std::map<std::string, ScriptValue> globals_;
};

// The page's window as one plug-in instance holds it: browsers hand each instance an object of
// its own for the window and end it with the instance. It reads and writes the window itself.
class DomWindowView : public DomObject {
 public:
  // Holds a reference to `window` until it is detached or goes.
  explicit DomWindowView(NPObject* window);
  ~DomWindowView() override { Detach(); }
  void Detach();
  bool HasProperty(const std::string& name) const override;
  std::optional<ScriptValue> Get(const std::string& name) override;
  bool Set(const std::string& name, const ScriptValue& value) override;

 private:
  DomWindow* window_;
};

// The document: createEvent("HTMLEvents") makes an event.
class DomDocument : public DomObject {
 public:
  DomDocument() : DomObject("document") {}
  bool HasMethod(const std::string& name) const override { return name == "createEvent"; }
  std::optional<ScriptValue> Invoke(const std::string& name, const ScriptArgs& args) override;
};

// An event: initEvent(type, bubbles, cancelable) sets it up; "type" reads its type.
class DomEventObject : public DomObject {
 public:
  DomEventObject() : DomObject("event") {}
  bool HasMethod(const std::string& name) const override { return name == "initEvent"; }
  std::optional<ScriptValue> Invoke(const std::string& name, const ScriptArgs& args) override;
  bool HasProperty(const std::string& name) const override { return name == "type"; }
  std::optional<ScriptValue> Get(const std::string& name) override;
  const std::optional<DomEvent>& event() const noexcept { return event_; }

 private:
  std::optional<DomEvent> event_;
};

// A plug-in element: dispatchEvent(event) hands a set-up event to the page.
class DomElement : public DomObject {
 public:
  explicit DomElement(PluginInstance& instance) : DomObject("element"), instance_(instance) {}
  bool HasMethod(const std::string& name) const override { return name == "dispatchEvent"; }
  std::optional<ScriptValue> Invoke(const std::string& name, const ScriptArgs& args) override;

 private:
  PluginInstance& instance_;  // outlives the element: the browser keeps every instance record
};

}  // namespace fp::testing::npapi
