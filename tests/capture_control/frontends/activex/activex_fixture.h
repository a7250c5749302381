// The capture control as the tests reach it: its module, new objects of its classes, a sink of
// its events, and script-style calls through IDispatch.
#pragma once

#include "platform/com/event_sink.h"
#include "platform/com/object.h"

#include <ocidl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fp::activex::testing {

extern const CLSID kControlClsid;
extern const CLSID kPageClsid;
extern const IID kEventsIid;
inline constexpr wchar_t kProgId[] = L"VQFPAPICTRL.VQFPAPICtrlCtrl.1";

HMODULE ServerModule();
std::wstring ServerPath();
HRESULT CallServerExport(const char* name);
// A new object of a class of the module, without the registry.
com::ComPtr<IUnknown> CreateFromServer(REFCLSID clsid);
// The registered control made by its ProgID in atl.dll's container inside `host`, as a page
// embeds it; the container and the control's IDispatch come back.
HRESULT EmbedControl(HWND host, com::ComPtr<IUnknown>& container, com::ComPtr<IDispatch>& control);

// Calls a method by name with its arguments in declaration order; the HRESULT of Invoke.
HRESULT Call(IDispatch& object, const wchar_t* name, std::vector<VARIANT> arguments,
             VARIANT* result = nullptr);
VARIANT Text(const wchar_t* text);  // owned by the caller's Call
VARIANT Number(int value);

// Records every event of the control in order: its DISPID and its arguments as integers or
// texts. `onEvent` runs inside the event, as a page's handler does.
class EventRecorder final : public com::EventSink {
 public:
  EventRecorder() noexcept : EventSink(kEventsIid) {}
  struct Event {
    DISPID id;
    std::vector<std::wstring> arguments;
  };
  std::vector<Event> events;
  std::function<void(const Event&)> onEvent;

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& params) override;
};

}  // namespace fp::activex::testing
