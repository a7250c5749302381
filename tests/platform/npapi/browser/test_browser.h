// A small browser for testing plug-in libraries: it loads a plug-in by name, offers its function
// table, shows a page with a window, a document and one element per plug-in instance, lets the
// test drive each instance's script object like a page script, and keeps books on every object,
// memory block and identifier it hands out, so a leaked or twice-released one is reported.
// Once NPP_Destroy has returned it deallocates every script object of that instance, as
// browsers do, so that a plug-in that still uses or releases one is reported too.
// One browser per process at a time; everything runs on the thread that made it.
#pragma once

#include <windows.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/npapi/function_tables.h"
#include "tests/platform/npapi/browser/script_value.h"

namespace fp::testing::npapi {

using fp::npapi::NPClass;
using fp::npapi::NPError;
using fp::npapi::NPIdentifier;
using fp::npapi::NPNetscapeFuncs;
using fp::npapi::NPP;
using fp::npapi::NPP_t;
using fp::npapi::NPPluginFuncs;
using fp::npapi::NPWindow;

// An event dispatched on a plug-in element, as the page's handler sees it.
struct DomEvent {
  std::string type;
  bool bubbles = false;
  bool cancelable = false;
};

using Parameters = std::vector<std::pair<std::string, std::string>>;

class TestBrowser;
class DomElement;

// What the browser does with an instance's script objects once NPP_Destroy has returned:
// deallocate every one still alive whatever its count, as most browsers do (the default); or
// keep them, dropping only its own references, so that what the page holds still reaches them.
enum class EndedInstanceObjects { Deallocate, Keep };

// One plug-in element of the page.
class PluginInstance {
 public:
  PluginInstance(TestBrowser& browser, std::string mimeType, Parameters parameters);
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;
  ~PluginInstance();

  NPP npp() noexcept { return &npp_; }
  NPError newResult() const noexcept { return newResult_; }
  bool alive() const noexcept { return alive_; }

  // Gives the instance a real child window of the page at that rectangle (made once, moved on
  // later calls) and hands the plug-in its window record.
  NPError SetWindow(int x, int y, int width, int height);
  // Hands the plug-in `record` as it is (null included).
  NPError SetWindowRecord(NPWindow* record);
  HWND window() const noexcept { return window_; }
  // Resizes the plug-in window as a page layout change would.
  void Resize(int width, int height);

  // The element's script object: asked of the plug-in on first use and held until the
  // instance ends. Undefined when the plug-in has none.
  ScriptValue Scriptable();
  std::optional<ScriptValue> Call(const char* method, const ScriptArgs& args = {});
  std::optional<ScriptValue> Get(const char* property);
  bool Set(const char* property, const ScriptValue& value);

  // Events dispatched on the element, in order; `handler` runs inside each dispatch.
  const std::vector<DomEvent>& events() const noexcept { return events_; }
  void OnEvent(std::function<void(const DomEvent&)> handler) { handler_ = std::move(handler); }

  // Ends the instance (NPP_Destroy), then drops the element and its script object and ends the
  // instance's objects; answers the plug-in's code. A second call answers 0 and does nothing.
  NPError Destroy();

 private:
  friend class TestBrowser;
  friend class DomElement;
  void Record(const DomEvent& event);

  TestBrowser& browser_;
  NPP_t npp_{};
  NPError newResult_ = 0;
  bool alive_ = false;
  HWND window_ = nullptr;
  NPWindow record_{};
  NPObject* element_ = nullptr;  // the browser's reference
  ScriptValue scriptable_;
  std::vector<DomEvent> events_;
  std::function<void(const DomEvent&)> handler_;
};

class TestBrowser {
 public:
  TestBrowser();
  TestBrowser(const TestBrowser&) = delete;
  TestBrowser& operator=(const TestBrowser&) = delete;
  // Closes the page and unloads the plug-in.
  ~TestBrowser();
  static TestBrowser& Current();

  // Loads the plug-in library (found like any DLL), reads its MIME type from its version
  // resource, fills the plug-in table and initialises it with this browser's table. False when
  // any step fails; the codes are kept.
  bool Load(const wchar_t* library);
  // Shuts the plug-in down and frees the library; the page's objects go first.
  void Unload();
  const std::string& mimeType() const noexcept { return mimeType_; }
  NPError entryPointsResult() const noexcept { return entryPointsResult_; }
  NPError initializeResult() const noexcept { return initializeResult_; }
  const NPPluginFuncs& plugin() const noexcept { return plugin_; }

  // The raw entry points of the loaded library, for tests of their refusals.
  NPError CallGetEntryPoints(NPPluginFuncs* table);
  NPError CallInitialize(NPNetscapeFuncs* table);
  // This browser's function table, as NP_Initialize receives it.
  const NPNetscapeFuncs& functions() const noexcept { return functions_; }

  // A new plug-in element with these tag parameters, of the library's MIME type.
  PluginInstance& CreateInstance(const Parameters& parameters = {});

  // The page: its window object and global variables.
  ScriptValue WindowObject();
  std::optional<ScriptValue> Global(const std::string& name);
  // Page script on any object; nothing when the object refuses.
  std::optional<ScriptValue> Call(const ScriptValue& object, const char* method,
                                  const ScriptArgs& args = {});
  std::optional<ScriptValue> CallDefault(const ScriptValue& object, const ScriptArgs& args = {});
  std::optional<ScriptValue> Construct(const ScriptValue& object, const ScriptArgs& args = {});
  std::optional<ScriptValue> Get(const ScriptValue& object, const char* property);
  bool Set(const ScriptValue& object, const char* property, const ScriptValue& value);
  bool HasMethod(const ScriptValue& object, const char* method);
  bool HasProperty(const ScriptValue& object, const char* property);

  // Ends every instance still alive, drops the page's globals and its objects.
  void ClosePage();
  // Closes the page and opens an empty one, as a browser does on navigating: the instances
  // and their elements are gone, the library stays loaded.
  void NewPage();
  void SetEndedInstanceObjects(EndedInstanceObjects what) noexcept { endedObjects_ = what; }
  // Misuse seen so far: a release or free of what is not alive (an object of an ended instance
  // included), a call for an ended instance.
  const std::vector<std::string>& faults() const noexcept { return faults_; }
  // What is still alive of what the plug-in was given or made: objects (with their class and
  // count) and memory blocks. Meaningful after ClosePage.
  std::vector<std::string> Leaks() const;
  std::size_t liveObjects() const noexcept { return objects_.size(); }
  std::size_t liveBlocks() const noexcept { return blocks_.size(); }
  // Objects alive now whose class is `objectClass`.
  std::size_t LiveObjectsOf(const NPClass* objectClass) const;

  // The browser's functions, also used by the page's values.
  NPIdentifier Identifier(const std::string& name);
  const std::string* NameOf(NPIdentifier id) const;
  void* MemAlloc(std::uint32_t size);
  void MemFree(void* block);
  NPObject* CreateObject(NPP npp, NPClass* objectClass);
  // Books an object the browser made itself (count 1, owned by the caller).
  void Adopt(NPObject* object) { Book(object, nullptr); }
  NPObject* RetainObject(NPObject* object);
  void ReleaseObject(NPObject* object);
  void ReleaseVariantValue(NPVariant* value);
  NPError GetValue(NPP npp, int variable, void* value);
  bool Alive(const NPObject* object) const { return objects_.count(const_cast<NPObject*>(object)); }
  // The page's references: a value names its object with the serial number the object was
  // booked under, so that a reference to an object the browser has ended with its instance
  // holds nothing, even once a new object has taken its address.
  std::uint64_t SerialOf(const NPObject* object) const;
  bool Alive(const NPObject* object, std::uint64_t serial) const;
  // The object of a page's value while it is alive; null for any other value.
  NPObject* Live(const ScriptValue& value) const;
  void RetainPageReference(NPObject* object, std::uint64_t serial);
  void ReleasePageReference(NPObject* object, std::uint64_t serial);
  // Why `object` cannot be used, for a fault text.
  std::string NotAliveReason(const NPObject* object) const;
  bool CheckInstance(NPP npp, const char* function);
  void Fault(std::string text) { faults_.push_back(std::move(text)); }
  HWND page() const noexcept { return page_; }

 private:
  friend class PluginInstance;
  struct Booking {
    std::uint64_t serial;
    NPP owner;  // the instance it was made for; null for the page's own
  };
  void InitialiseTable();
  void MakePageObjects();
  void Book(NPObject* object, NPP owner);
  // The page's window as `npp` sees it: one object per instance, made on its first request.
  NPObject* WindowFor(NPP npp);
  // After NPP_Destroy: deallocates (or, when kept, disowns) every object made for `npp`.
  void EndObjectsOf(NPP npp);

  HMODULE library_ = nullptr;
  std::string mimeType_;
  NPError entryPointsResult_ = 0;
  NPError initializeResult_ = 0;
  NPPluginFuncs plugin_{};
  NPNetscapeFuncs functions_{};
  std::map<std::string, std::unique_ptr<std::string>> identifiers_;
  std::map<void*, std::uint32_t> blocks_;
  std::map<NPObject*, Booking> objects_;
  std::uint64_t nextSerial_ = 1;
  // Objects ended with their instance, until a new object takes the address; the browser's
  // own among them keep their memory until the browser goes, so a late use is always seen.
  std::set<NPObject*> ended_;
  std::vector<NPObject*> endedWindows_;
  std::map<NPP, NPObject*> windowViews_;
  EndedInstanceObjects endedObjects_ = EndedInstanceObjects::Deallocate;
  std::vector<std::string> faults_;
  std::list<std::unique_ptr<PluginInstance>> instances_;
  HWND page_ = nullptr;
  NPObject* window_ = nullptr;  // the page's references
  NPObject* document_ = nullptr;
};

// The MIME type a plug-in library declares in its version resource, empty when none.
std::string ReadMimeType(const wchar_t* libraryPath);

}  // namespace fp::testing::npapi
