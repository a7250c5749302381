// The tests' own container: a site with an ambient UserMode, a property bag of <param> texts, a
// host window, and the test control's module loaded as a container loads it.
#pragma once

#include "platform/com/object.h"

#include <ocidl.h>
#include <oleidl.h>

#include <map>
#include <string>
#include <vector>

namespace fp::ole::testing {

// ole_test_control.dll beside the test program, loaded once.
HMODULE TestControlModule();
std::wstring TestControlPath();
// A new object of a class of that module, without the registry.
com::ComPtr<IUnknown> CreateFromModule(REFCLSID clsid);
HRESULT CallModuleExport(const char* name);  // DllRegisterServer, DllUnregisterServer
// Runs a program of the system with `arguments` and waits at most `limit` milliseconds for its
// exit code; -1 when it could not start or did not end in time (it is then ended).
long RunSystemProgram(const std::wstring& program, const std::wstring& arguments, DWORD limit);

// A visible top-level window to embed in.
class HostWindow {
 public:
  HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();
  HWND get() const noexcept { return window_; }

 private:
  HWND window_;
};

// A client and in-place site that agrees to every request and answers the ambient UserMode.
class TestSite final : public com::ComObject<IOleClientSite, IOleInPlaceSite, IDispatch> {
 public:
  explicit TestSite(HWND window) noexcept : window_(window) {}

  bool userMode = true;
  bool inPlaceActive = false;
  bool uiActive = false;
  int saveRequests = 0;
  std::vector<RECT> positionRequests;
  RECT position{10, 10, 130, 90};
  com::ComPtr<IOleInPlaceObject> object;  // set by the test, for OnPosRectChange

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                             LPRECT position, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;
  // IDispatch: the ambient properties
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;

 private:
  HWND window_;
};

// A property bag as a page's <param> tags make it: every value reads as text.
class ParamBag final : public com::ComObject<IPropertyBag> {
 public:
  explicit ParamBag(std::map<std::wstring, std::wstring> params = {})
      : params_(std::move(params)) {}
  ~ParamBag() override;

  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override;
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override;

  // What Save wrote: name, then the value's type and text.
  std::map<std::wstring, std::pair<VARTYPE, std::wstring>> written;

 private:
  std::map<std::wstring, std::wstring> params_;
};

// Property access by name through IDispatch, as script does it.
std::wstring GetText(IDispatch& object, const wchar_t* name);
long GetNumber(IDispatch& object, const wchar_t* name);
HRESULT PutText(IDispatch& object, const wchar_t* name, const wchar_t* text);
HRESULT PutNumber(IDispatch& object, const wchar_t* name, long number);
HRESULT CallMethod(IDispatch& object, const wchar_t* name, std::vector<VARIANT> arguments = {});

// While it lives, closes each message box or modal dialog of this thread as soon as it shows,
// keeping their captions; so a modal step can run to its end in a test.
class ModalCloser {
 public:
  ModalCloser();
  ModalCloser(const ModalCloser&) = delete;
  ModalCloser& operator=(const ModalCloser&) = delete;
  ~ModalCloser();
  const std::vector<std::wstring>& closed() const noexcept { return closed_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  static BOOL CALLBACK CloseIfModal(HWND window, LPARAM);
  UINT_PTR timer_;
  std::vector<HWND> handled_;
  std::vector<std::wstring> closed_;
};

}  // namespace fp::ole::testing
