/*
 * Plays the browser's side of NPAPI for a real plug-in library: it loads the library, hands it a
 * function table, creates instances in windows of their own and calls their script objects as a
 * page would. Calls from the plug-in enter through the static entry functions, which forward to
 * the one current browser. Objects and memory blocks are booked as they are made and struck off as
 * they go, so misuse becomes a recorded fault and leftovers can be listed. Each booking has its
 * own serial number, which tells an object from a later one at the same address. Instances end
 * before the page's window and document, and those before the library is unloaded.
 */
#include "tests/platform/npapi/browser/test_browser.h"

#include <cstdlib>
#include <cstring>

#include <ole2.h>

#include "tests/platform/npapi/browser/dom_objects.h"

namespace fp::testing::npapi {

using namespace fp::npapi;

namespace {

// The entries of the function table carry no browser argument, so they find the browser here. The
// constructor sets it and the destructor clears it as its last step, so only one browser can be in
// use at a time.
TestBrowser* g_current = nullptr;
constexpr wchar_t kWindowClass[] = L"FpTestBrowserWindow";
// What an ended instance's record holds, so a plug-in that still reads it faults at once.
void* const kEndedInstanceData = reinterpret_cast<void*>(0xDEAD0000);

TestBrowser& B() { return *g_current; }

void* __cdecl MemAllocEntry(std::uint32_t size) { return B().MemAlloc(size); }
void __cdecl MemFreeEntry(void* block) { B().MemFree(block); }
NPError __cdecl GetValueEntry(NPP npp, NPNVariable variable, void* value) {
  return B().GetValue(npp, variable, value);
}
NPIdentifier __cdecl GetStringIdentifierEntry(const NPUTF8* name) {
  return name ? B().Identifier(name) : nullptr;
}
NPObject* __cdecl CreateObjectEntry(NPP npp, NPClass* objectClass) {
  return B().CreateObject(npp, objectClass);
}
NPObject* __cdecl RetainObjectEntry(NPObject* object) { return B().RetainObject(object); }
void __cdecl ReleaseObjectEntry(NPObject* object) { B().ReleaseObject(object); }

// Null counts as not alive and is a fault too. The object's memory is not read before Alive has
// accepted it.
bool CheckObject(NPObject* object, const char* function) {
  if (object && B().Alive(object)) return true;
  B().Fault(std::string(function) + " on an object that " + B().NotAliveReason(object));
  return false;
}

bool __cdecl InvokeEntry(NPP npp, NPObject* object, NPIdentifier id, const NPVariant* args,
                         std::uint32_t count, NPVariant* result) {
  if (!B().CheckInstance(npp, "NPN_Invoke") || !CheckObject(object, "NPN_Invoke")) return false;
  // Set before the call, so the plug-in reads undefined when the class has no invoke or the call
  // fails without a result.
  result->type = NPVariantType_Void;
  return object->_class->invoke && object->_class->invoke(object, id, args, count, result);
}
bool __cdecl GetPropertyEntry(NPP npp, NPObject* object, NPIdentifier id, NPVariant* result) {
  if (!B().CheckInstance(npp, "NPN_GetProperty") || !CheckObject(object, "NPN_GetProperty")) {
    return false;
  }
  result->type = NPVariantType_Void;
  return object->_class->getProperty && object->_class->getProperty(object, id, result);
}
bool __cdecl SetPropertyEntry(NPP npp, NPObject* object, NPIdentifier id, const NPVariant* value) {
  if (!B().CheckInstance(npp, "NPN_SetProperty") || !CheckObject(object, "NPN_SetProperty")) {
    return false;
  }
  return object->_class->setProperty && object->_class->setProperty(object, id, value);
}
void __cdecl ReleaseVariantValueEntry(NPVariant* value) { B().ReleaseVariantValue(value); }
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Calls a plug-in object's operation the way a page script reaches it; the result is copied
// and given back through the browser, and a failed call must leave the result alone.
template <typename Call>
std::optional<ScriptValue> RunScript(const char* what, Call&& call) {
  // Starting from undefined is what lets a failed call that wrote a result be noticed below.
  NPVariant result{};
  result.type = NPVariantType_Void;
  const bool ok = call(&result);
  if (!ok) {
    if (result.type != NPVariantType_Void) {
      B().Fault(std::string(what) + " failed but set a result");
      B().ReleaseVariantValue(&result);
    }
    return std::nullopt;
  }
  // The copy takes its own reference before the plug-in's is released. An object returned with a
  // count of 1 goes to 2 here and back to 1 on the next line, so it survives in the value.
  ScriptValue value = ScriptValue::From(result);
  B().ReleaseVariantValue(&result);
  return value;
}

// The variants point into `args`, which must stay unchanged until the call is over; nothing here
// is to be released.
std::vector<NPVariant> Borrow(const ScriptArgs& args) {
  std::vector<NPVariant> values;
  for (const auto& a : args) values.push_back(a.Borrow());
  return values;
}

}  // namespace

// Gives an empty string when the library has no version resource or no such entry, which makes
// Load fail.
std::string ReadMimeType(const wchar_t* libraryPath) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(libraryPath, &handle);
  if (size == 0) return {};
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(libraryPath, 0, size, data.data())) return {};
  wchar_t* text = nullptr;
  UINT length = 0;
  // Browsers look in the US English block of the Western code page.
  if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\040904E4\\MIMEType",
                      reinterpret_cast<void**>(&text), &length) ||
      text == nullptr) {
    return {};
  }
  std::string mime;
  // Stops at the terminator or at the reported length, whichever comes first. Each character is
  // narrowed to one byte, which keeps ASCII text intact.
  for (UINT i = 0; i < length && text[i] != L'\0'; ++i) mime.push_back(static_cast<char>(text[i]));
  return mime;
}

// ---- instances

PluginInstance::PluginInstance(TestBrowser& browser, std::string mimeType, Parameters parameters)
    : browser_(browser) {
  // GetValue finds the instance through this pointer, and the plug-in may ask for its element
  // while newp is still running, so both are set up before that call.
  npp_.ndata = this;
  auto* element = new DomElement(*this);
  browser_.Adopt(element);
  element_ = element;
  std::vector<char*> names;
  std::vector<char*> values;
  for (auto& [name, value] : parameters) {
    // These pointers lead into the constructor's own copy of the parameters, so the plug-in can
    // use them only until newp returns.
    names.push_back(name.data());
    values.push_back(value.data());
  }
  newResult_ = browser_.plugin().newp(mimeType.data(), &npp_, 1 /* embedded */,
                                      static_cast<std::int16_t>(names.size()), names.data(),
                                      values.data(), nullptr);
  // After a failed newp the instance stays not alive: Scriptable asks the plug-in for nothing and
  // Destroy does not call its destroy function.
  alive_ = newResult_ == NPERR_NO_ERROR;
}

PluginInstance::~PluginInstance() {
  if (window_) DestroyWindow(window_);
}

NPError PluginInstance::SetWindow(int x, int y, int width, int height) {
  // The child window is made on the first call and only moved later, so the plug-in sees the same
  // handle for the life of the instance.
  if (window_ == nullptr) {
    window_ = CreateWindowExW(
        0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, x, y,
        width, height, browser_.page(), nullptr, GetModuleHandleW(nullptr), nullptr);
  } else {
    MoveWindow(window_, x, y, width, height, TRUE);
  }
  // The record is a member so that the pointer given to the plug-in stays good after the call. The
  // clip rectangle runs top, left, bottom, right: a window 300 wide and 200 high gets 0, 0, 200,
  // 300.
  record_ = NPWindow{window_,
                     x,
                     y,
                     static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height),
                     {0, 0, static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)},
                     NPWindowTypeWindow};
  return SetWindowRecord(&record_);
}

// Passes any record as it is and leaves record_ alone, so a later Resize still starts from the
// position of the last SetWindow.
NPError PluginInstance::SetWindowRecord(NPWindow* record) {
  return browser_.plugin().setwindow(&npp_, record);
}

void PluginInstance::Resize(int width, int height) {
  SetWindow(record_.x, record_.y, width, height);
}

// Asks the plug-in once and keeps the answer. If it gave no object the value stays undefined, so
// the next call asks again. After Destroy it is undefined, and Call, Get and Set then find no
// object.
ScriptValue PluginInstance::Scriptable() {
  if (scriptable_.IsUndefined() && alive_) {
    NPObject* object = nullptr;
    if (browser_.plugin().getvalue(&npp_, NPPVpluginScriptableNPObject, &object) ==
            NPERR_NO_ERROR &&
        object) {
      if (!browser_.Alive(object)) {
        browser_.Fault("the plug-in handed out a script object that is not alive");
        return {};
      }
      // The value adds a reference of its own and the plug-in's is then given back: a count of 1
      // goes to 2 and returns to 1.
      scriptable_ = ScriptValue::Object(object);
      browser_.ReleaseObject(object);  // the reference the plug-in gave us
    }
  }
  return scriptable_;
}

std::optional<ScriptValue> PluginInstance::Call(const char* method, const ScriptArgs& args) {
  return browser_.Call(Scriptable(), method, args);
}

std::optional<ScriptValue> PluginInstance::Get(const char* property) {
  return browser_.Get(Scriptable(), property);
}

bool PluginInstance::Set(const char* property, const ScriptValue& value) {
  return browser_.Set(Scriptable(), property, value);
}

void PluginInstance::Record(const DomEvent& event) {
  // Stored before the handler runs, so a handler that looks at the recorded events finds this one
  // among them.
  events_.push_back(event);
  if (handler_) handler_(event);
}

NPError PluginInstance::Destroy() {
  if (!alive_) return NPERR_NO_ERROR;
  // Cleared first, so a Destroy reached from inside the plug-in's destroy returns at once. The
  // plug-in may still call the browser meanwhile, because CheckInstance goes by pdata, which is
  // marked only afterwards.
  alive_ = false;
  NPSavedData* saved = nullptr;
  const NPError result = browser_.plugin().destroy(&npp_, &saved);
  // The plug-in needs its own pdata during destroy. From here on the mark makes CheckInstance
  // report calls for this instance.
  npp_.pdata = kEndedInstanceData;
  if (window_) {
    DestroyWindow(window_);
    window_ = nullptr;
  }
  // The element goes with the instance, and so does every script object made for it.
  scriptable_ = ScriptValue();
  if (element_) browser_.ReleaseObject(std::exchange(element_, nullptr));
  // Runs after the page's own references are gone, so objects that nobody else holds have already
  // left in the ordinary way, by their count.
  browser_.EndObjectsOf(&npp_);
  return result;
}

// ---- the browser

TestBrowser::TestBrowser() {
  g_current = this;
  // Browsers run their plug-in thread in a single-threaded apartment with OLE set up.
  OleInitialize(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&windowClass);  // fails harmlessly when a former browser registered it
  page_ = CreateWindowExW(0, kWindowClass, L"Test page",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600,
                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  MakePageObjects();
  InitialiseTable();
}

// The document comes first because the window is built with its pointer.
void TestBrowser::MakePageObjects() {
  auto* document = new DomDocument();
  Adopt(document);
  document_ = document;
  auto* window = new DomWindow(document_);
  Adopt(window);
  window_ = window;
}

void TestBrowser::NewPage() {
  ClosePage();
  // ClosePage ends the instances but keeps their records, so late calls can be recognised as
  // coming from an ended instance. Dropping the records here invalidates the references
  // CreateInstance returned.
  instances_.clear();
  MakePageObjects();
}

TestBrowser::~TestBrowser() {
  Unload();
  instances_.clear();
  // Window views ended with their instance keep their memory until now, so no new object could
  // take their addresses.
  for (NPObject* window : endedWindows_) DomClass()->deallocate(window);
  if (page_) DestroyWindow(page_);
  OleUninitialize();
  g_current = nullptr;
}

TestBrowser& TestBrowser::Current() { return *g_current; }

void TestBrowser::InitialiseTable() {
  // Functions not assigned below stay null in the table.
  functions_ = NPNetscapeFuncs{};
  functions_.size = sizeof(NPNetscapeFuncs);
  // The major version goes in the high byte and the minor in the low one: 1 and 2 would give 258.
  functions_.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  functions_.memalloc = &MemAllocEntry;
  functions_.memfree = &MemFreeEntry;
  functions_.getvalue = &GetValueEntry;
  functions_.getstringidentifier = &GetStringIdentifierEntry;
  functions_.createobject = &CreateObjectEntry;
  functions_.retainobject = &RetainObjectEntry;
  functions_.releaseobject = &ReleaseObjectEntry;
  functions_.invoke = &InvokeEntry;
  functions_.getproperty = &GetPropertyEntry;
  functions_.setproperty = &SetPropertyEntry;
  functions_.releasevariantvalue = &ReleaseVariantValueEntry;
}

bool TestBrowser::Load(const wchar_t* library) {
  library_ = LoadLibraryW(library);
  if (library_ == nullptr) return false;
  wchar_t path[MAX_PATH] = {};
  // Reads the full path back from the loaded module, as `library` may be a bare or relative name.
  GetModuleFileNameW(library_, path, MAX_PATH);
  mimeType_ = ReadMimeType(path);
  plugin_ = NPPluginFuncs{};
  // The size tells the plug-in how much of the table it may fill.
  plugin_.size = sizeof(NPPluginFuncs);
  entryPointsResult_ = CallGetEntryPoints(&plugin_);
  if (entryPointsResult_ != NPERR_NO_ERROR) return false;
  // The plug-in gets a local copy that is gone when Load returns, so it has to copy the functions
  // it wants and not keep the pointer.
  NPNetscapeFuncs table = functions_;
  initializeResult_ = CallInitialize(&table);
  // A library without a MIME type counts as not loaded, even if it initialised well.
  return initializeResult_ == NPERR_NO_ERROR && !mimeType_.empty();
}

NPError TestBrowser::CallGetEntryPoints(NPPluginFuncs* table) {
  auto entry = reinterpret_cast<NP_GetEntryPointsFunc>(
      reinterpret_cast<void*>(GetProcAddress(library_, "NP_GetEntryPoints")));
  return entry ? entry(table) : NPERR_INVALID_FUNCTABLE_ERROR;
}

NPError TestBrowser::CallInitialize(NPNetscapeFuncs* table) {
  auto entry = reinterpret_cast<NP_InitializeFunc>(
      reinterpret_cast<void*>(GetProcAddress(library_, "NP_Initialize")));
  return entry ? entry(table) : NPERR_INVALID_FUNCTABLE_ERROR;
}

void TestBrowser::Unload() {
  if (library_ == nullptr) return;
  // Instances end before the shutdown call, and both before the library is freed, since the code
  // that destroys instances and deallocates the plug-in's objects lives in it.
  ClosePage();
  auto shutdown = reinterpret_cast<NP_ShutdownFunc>(
      reinterpret_cast<void*>(GetProcAddress(library_, "NP_Shutdown")));
  if (shutdown) shutdown();
  FreeLibrary(std::exchange(library_, nullptr));
}

PluginInstance& TestBrowser::CreateInstance(const Parameters& parameters) {
  // The plug-in's newp runs inside this construction, before the list holds the instance. The list
  // stores pointers, so the returned reference stays good as it grows.
  instances_.push_back(std::make_unique<PluginInstance>(*this, mimeType_, parameters));
  return *instances_.back();
}

ScriptValue TestBrowser::WindowObject() { return ScriptValue::Object(window_); }

std::optional<ScriptValue> TestBrowser::Global(const std::string& name) {
  if (!window_) return std::nullopt;
  return static_cast<DomWindow*>(window_)->Get(name);
}

// Asks hasMethod before invoking. An object that is gone, an unknown method and a failed call all
// give nullopt, while a method that succeeds without a result gives an undefined value.
std::optional<ScriptValue> TestBrowser::Call(const ScriptValue& object, const char* method,
                                             const ScriptArgs& args) {
  NPObject* o = Live(object);
  if (!o) return std::nullopt;
  const NPIdentifier id = Identifier(method);
  if (!o->_class->hasMethod || !o->_class->hasMethod(o, id) || !o->_class->invoke) {
    return std::nullopt;
  }
  std::vector<NPVariant> values = Borrow(args);
  return RunScript(method, [&](NPVariant* result) {
    return o->_class->invoke(o, id, values.data(), static_cast<std::uint32_t>(values.size()),
                             result);
  });
}

std::optional<ScriptValue> TestBrowser::CallDefault(const ScriptValue& object,
                                                    const ScriptArgs& args) {
  NPObject* o = Live(object);
  // There is no query for this operation: a class without invokeDefault simply cannot be called as
  // a function.
  if (!o || !o->_class->invokeDefault) return std::nullopt;
  std::vector<NPVariant> values = Borrow(args);
  return RunScript("a call of the object", [&](NPVariant* result) {
    return o->_class->invokeDefault(o, values.data(), static_cast<std::uint32_t>(values.size()),
                                    result);
  });
}

std::optional<ScriptValue> TestBrowser::Construct(const ScriptValue& object,
                                                  const ScriptArgs& args) {
  NPObject* o = Live(object);
  if (!o || o->_class->structVersion < 2 || !o->_class->construct) {
    return std::nullopt;
  }
  std::vector<NPVariant> values = Borrow(args);
  return RunScript("new", [&](NPVariant* result) {
    return o->_class->construct(o, values.data(), static_cast<std::uint32_t>(values.size()),
                                result);
  });
}

std::optional<ScriptValue> TestBrowser::Get(const ScriptValue& object, const char* property) {
  NPObject* o = Live(object);
  if (!o) return std::nullopt;
  const NPIdentifier id = Identifier(property);
  if (!o->_class->hasProperty || !o->_class->hasProperty(o, id) || !o->_class->getProperty) {
    return std::nullopt;
  }
  return RunScript(property,
                   [&](NPVariant* result) { return o->_class->getProperty(o, id, result); });
}

// Does not ask hasProperty first, so the object's own setProperty decides whether a new or
// read-only name is accepted.
bool TestBrowser::Set(const ScriptValue& object, const char* property, const ScriptValue& value) {
  NPObject* o = Live(object);
  if (!o || !o->_class->setProperty) return false;
  const NPVariant v = value.Borrow();
  return o->_class->setProperty(o, Identifier(property), &v);
}

bool TestBrowser::HasMethod(const ScriptValue& object, const char* method) {
  NPObject* o = Live(object);
  return o && o->_class->hasMethod && o->_class->hasMethod(o, Identifier(method));
}

bool TestBrowser::HasProperty(const ScriptValue& object, const char* property) {
  NPObject* o = Live(object);
  return o && o->_class->hasProperty && o->_class->hasProperty(o, Identifier(property));
}

void TestBrowser::ClosePage() {
  // Instances go while the window and document still exist, as a plug-in may use them during its
  // destroy.
  for (auto& instance : instances_) instance->Destroy();
  if (window_) {
    // A global may refer to the window itself, or to an object that holds it. Clearing the globals
    // first breaks such a circle, which would otherwise keep the count above zero.
    static_cast<DomWindow*>(window_)->ClearGlobals();
    ReleaseObject(std::exchange(window_, nullptr));
  }
  if (document_) ReleaseObject(std::exchange(document_, nullptr));
}

// Lists whatever is still booked. An open page's own window and document are booked too, so the
// list tells of leaks only once the page is closed.
std::vector<std::string> TestBrowser::Leaks() const {
  std::vector<std::string> leaks;
  for (const auto& [object, booking] : objects_) {
    const std::string kind = object->_class == DomClass() ? static_cast<DomObject*>(object)->kind()
                                                          : std::string("plug-in object");
    leaks.push_back(kind + " with " + std::to_string(object->referenceCount) + " references");
  }
  for (const auto& [block, size] : blocks_) {
    leaks.push_back("memory block of " + std::to_string(size) + " bytes");
  }
  return leaks;
}

std::size_t TestBrowser::LiveObjectsOf(const NPClass* objectClass) const {
  std::size_t count = 0;
  for (const auto& [object, booking] : objects_) count += object->_class == objectClass;
  return count;
}

// One stored string per name, kept as long as the browser, so equal names give the same pointer
// and identifiers can be compared by address.
NPIdentifier TestBrowser::Identifier(const std::string& name) {
  auto& slot = identifiers_[name];
  if (!slot) slot = std::make_unique<std::string>(name);
  return slot.get();
}

const std::string* TestBrowser::NameOf(NPIdentifier id) const {
  // Searches by address and does not read through `id`, so an identifier this browser did not make
  // gives null.
  for (const auto& [name, stored] : identifiers_) {
    if (stored.get() == id) return stored.get();
  }
  return nullptr;
}

void* TestBrowser::MemAlloc(std::uint32_t size) {
  // A request for 0 bytes still gets a block of its own, booked with size 0, so null means only
  // that memory ran out.
  void* block = std::malloc(size ? size : 1);
  if (block) blocks_[block] = size;
  return block;
}

void TestBrowser::MemFree(void* block) {
  if (block == nullptr) return;
  auto it = blocks_.find(block);
  if (it == blocks_.end()) {
    // A block that is not booked is reported and left alone, so a double free does not reach the
    // heap.
    Fault("NPN_MemFree of a block that is not alive (freed twice, or not the browser's)");
    return;
  }
  blocks_.erase(it);
  std::free(block);
}

NPObject* TestBrowser::CreateObject(NPP npp, NPClass* objectClass) {
  if (!CheckInstance(npp, "NPN_CreateObject") || objectClass == nullptr) return nullptr;
  NPObject* object = objectClass->allocate ? objectClass->allocate(npp, objectClass)
                                           : static_cast<NPObject*>(std::malloc(sizeof(NPObject)));
  if (object == nullptr) return nullptr;
  // Class and count are set here whatever allocate left in them, so the plug-in starts with
  // exactly one reference.
  object->_class = objectClass;
  object->referenceCount = 1;
  Book(object, npp);
  return object;
}

// The new serial sets this object apart from a former one at the same address. If serial 7 was
// freed and the next object there gets 8, a page value still holding 7 no longer matches. The
// address also stops counting as ended.
void TestBrowser::Book(NPObject* object, NPP owner) {
  objects_[object] = Booking{nextSerial_++, owner};
  ended_.erase(object);
}

std::string TestBrowser::NotAliveReason(const NPObject* object) const {
  if (ended_.count(const_cast<NPObject*>(object))) return "ended with its instance";
  return "is not alive (released twice?)";
}

NPObject* TestBrowser::RetainObject(NPObject* object) {
  if (object == nullptr) return nullptr;
  if (!Alive(object)) {
    Fault("NPN_RetainObject of an object that " + NotAliveReason(object));
    // The dead object's count is not touched; the caller gets its pointer back unchanged.
    return object;
  }
  ++object->referenceCount;
  return object;
}

void TestBrowser::ReleaseObject(NPObject* object) {
  if (object == nullptr) return;
  if (!Alive(object)) {
    Fault("NPN_ReleaseObject of an object that " + NotAliveReason(object));
    return;
  }
  if (--object->referenceCount > 0) return;
  // Struck off before deallocate runs, because that may release further objects and come back
  // here; by then this one must no longer count as alive.
  objects_.erase(object);
  // windowViews_ holds no reference, so a view that goes must leave it, or WindowFor would hand
  // out a dead object.
  std::erase_if(windowViews_, [&](const auto& view) { return view.second == object; });
  if (object->_class->deallocate) {
    object->_class->deallocate(object);
  } else {
    std::free(object);
  }
}

void TestBrowser::ReleaseVariantValue(NPVariant* value) {
  if (value == nullptr) return;
  if (value->type == NPVariantType_String) {
    MemFree(const_cast<NPUTF8*>(value->value.stringValue.UTF8Characters));
  } else if (value->type == NPVariantType_Object) {
    ReleaseObject(value->value.objectValue);
  }
  // Left undefined, so releasing the same variant again does nothing.
  value->type = NPVariantType_Void;
  value->value.objectValue = nullptr;
}

NPError TestBrowser::GetValue(NPP npp, int variable, void* value) {
  if (!CheckInstance(npp, "NPN_GetValue") || value == nullptr) return NPERR_GENERIC_ERROR;
  if (variable == NPNVWindowNPObject) {
    // WindowFor already returns a counted reference, so unlike the element below it is not
    // retained again.
    NPObject* view = WindowFor(npp);
    *static_cast<NPObject**>(value) = view;
    return view ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
  }
  NPObject* object = nullptr;
  if (variable == NPNVPluginElementNPObject) {
    object = static_cast<PluginInstance*>(npp->ndata)->element_;
  }
  if (object == nullptr) return NPERR_GENERIC_ERROR;
  *static_cast<NPObject**>(value) = RetainObject(object);
  return NPERR_NO_ERROR;
}

NPObject* TestBrowser::WindowFor(NPP npp) {
  if (window_ == nullptr) return nullptr;
  auto found = windowViews_.find(npp);
  // The first request hands the new view's initial reference to the plug-in; later requests by the
  // same instance get the same view with one more reference.
  if (found != windowViews_.end()) return RetainObject(found->second);
  auto* view = new DomWindowView(window_);
  Book(view, npp);
  windowViews_[npp] = view;
  return view;
}

void TestBrowser::EndObjectsOf(NPP npp) {
  // Collected first, because invalidate and deallocate may release other objects and so change
  // objects_ during a walk through it.
  std::vector<NPObject*> ending;
  for (auto& [object, booking] : objects_) {
    if (booking.owner != npp) continue;
    ending.push_back(object);
    // Kept objects lose their owner, so a later instance whose NPP has the same address does not
    // end them as its own.
    if (endedObjects_ == EndedInstanceObjects::Keep) booking.owner = nullptr;
  }
  windowViews_.erase(npp);
  if (endedObjects_ == EndedInstanceObjects::Keep) return;
  // Every object is told first, then each goes whatever its count.
  for (NPObject* object : ending) {
    // Telling one object may release another on the list, so each is checked again before its
    // class is read.
    if (Alive(object) && object->_class->invalidate) object->_class->invalidate(object);
  }
  for (NPObject* object : ending) {
    // One that went meanwhile, its address perhaps taken by another's object, is left alone.
    auto booked = objects_.find(object);
    if (booked == objects_.end() || booked->second.owner != npp) continue;
    objects_.erase(booked);
    // Remembered so that a later retain or release is reported as coming after the instance's end
    // and not as a double release.
    ended_.insert(object);
    if (object->_class == DomClass()) {
      // The browser's own view of the window: its memory stays booked as ended.
      if (auto* view = dynamic_cast<DomWindowView*>(static_cast<DomObject*>(object))) {
        // The view's destructor runs only when the browser goes, so its reference to the page's
        // window is given back now; otherwise the window would outlive its page.
        view->Detach();
      }
      endedWindows_.push_back(object);
    } else if (object->_class->deallocate) {
      object->_class->deallocate(object);
    } else {
      std::free(object);
    }
  }
}

std::uint64_t TestBrowser::SerialOf(const NPObject* object) const {
  auto found = objects_.find(const_cast<NPObject*>(object));
  return found == objects_.end() ? 0 : found->second.serial;
}

bool TestBrowser::Alive(const NPObject* object, std::uint64_t serial) const {
  // SerialOf gives 0 for an object that is not booked. Without the test for 0, a value with serial
  // 0 would match exactly the objects that are gone.
  return object && serial != 0 && SerialOf(object) == serial;
}

NPObject* TestBrowser::Live(const ScriptValue& value) const {
  return Alive(value.AsObject(), value.serial()) ? value.AsObject() : nullptr;
}

// Silent where RetainObject would report a fault: the page may go on holding and copying values
// whose object has ended. ReleasePageReference does the same for giving back.
void TestBrowser::RetainPageReference(NPObject* object, std::uint64_t serial) {
  if (Alive(object, serial)) RetainObject(object);
}

void TestBrowser::ReleasePageReference(NPObject* object, std::uint64_t serial) {
  if (Alive(object, serial)) ReleaseObject(object);
}

// Matches `npp` by address against the known instances first, so the pointer is read directly only
// when none of them owns it. Null ends in the last fault.
bool TestBrowser::CheckInstance(NPP npp, const char* function) {
  for (const auto& instance : instances_) {
    if (instance->npp() != npp) continue;
    // During NPP_New the instance is not yet marked alive, and its calls are allowed.
    if (instance->alive_ || instance->npp_.pdata != kEndedInstanceData) return true;
    Fault(std::string(function) + " for an instance that has ended");
    return false;
  }
  // Instances are constructed before the list holds them: NPP_New's own calls land here.
  if (npp && npp->ndata && npp->pdata != kEndedInstanceData) return true;
  Fault(std::string(function) + " without a valid instance");
  return false;
}

}  // namespace fp::testing::npapi
