#include "tests/platform/ole/test_container.h"

#include "tests/testing/program_folder.h"

#include <olectl.h>

#include <algorithm>

namespace fp::ole::testing {
namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using ExportFunction = HRESULT(STDAPICALLTYPE*)();

HRESULT Invoke(IDispatch& object, const wchar_t* name, WORD flags, DISPPARAMS& params,
               VARIANT* result) {
  DISPID id = DISPID_UNKNOWN;
  auto* names = const_cast<LPOLESTR>(name);
  const HRESULT hr = object.GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

HRESULT Put(IDispatch& object, const wchar_t* name, VARIANT value) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return Invoke(object, name, DISPATCH_PROPERTYPUT, params, nullptr);
}

ModalCloser* g_closer = nullptr;

}  // namespace

std::wstring TestControlPath() { return fp::testing::ProgramFolder() + L"\\ole_test_control.dll"; }

HMODULE TestControlModule() {
  static const HMODULE module = ::LoadLibraryW(TestControlPath().c_str());
  return module;
}

com::ComPtr<IUnknown> CreateFromModule(REFCLSID clsid) {
  const auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
      reinterpret_cast<void*>(::GetProcAddress(TestControlModule(), "DllGetClassObject")));
  if (!getClassObject) return nullptr;
  com::ComPtr<IClassFactory> factory;
  if (FAILED(getClassObject(clsid, IID_IClassFactory, factory.put_void()))) return nullptr;
  com::ComPtr<IUnknown> object;
  factory->CreateInstance(nullptr, IID_IUnknown, object.put_void());
  return object;
}

HRESULT CallModuleExport(const char* name) {
  const auto function = reinterpret_cast<ExportFunction>(
      reinterpret_cast<void*>(::GetProcAddress(TestControlModule(), name)));
  return function ? function() : E_NOINTERFACE;
}

long RunSystemProgram(const std::wstring& program, const std::wstring& arguments, DWORD limit) {
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return -1;
  }
  ::CloseHandle(process.hThread);
  long result = -1;
  if (::WaitForSingleObject(process.hProcess, limit) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) result = static_cast<long>(code);
  } else {
    ::TerminateProcess(process.hProcess, 1);
  }
  ::CloseHandle(process.hProcess);
  return result;
}

HostWindow::HostWindow()
    : window_(::CreateWindowExW(0, L"STATIC", L"host",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 400,
                                300, nullptr, nullptr, nullptr, nullptr)) {}

HostWindow::~HostWindow() { ::DestroyWindow(window_); }

HRESULT STDMETHODCALLTYPE TestSite::SaveObject() {
  ++saveRequests;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TestSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE TestSite::GetWindow(HWND* window) {
  *window = window_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::OnInPlaceActivate() {
  inPlaceActive = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::OnUIActivate() {
  uiActive = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::GetWindowContext(IOleInPlaceFrame** frame,
                                                     IOleInPlaceUIWindow** doc, LPRECT rect,
                                                     LPRECT clip, LPOLEINPLACEFRAMEINFO) {
  *frame = nullptr;
  *doc = nullptr;
  *rect = position;
  ::GetClientRect(window_, clip);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::OnUIDeactivate(BOOL) {
  uiActive = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::OnInPlaceDeactivate() {
  inPlaceActive = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::OnPosRectChange(LPCRECT rect) {
  positionRequests.push_back(*rect);
  position = *rect;
  if (object) object->SetObjectRects(rect, rect);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TestSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TestSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*,
                                           VARIANT* result, EXCEPINFO*, UINT*) {
  if (id != DISPID_AMBIENT_USERMODE || !result) return DISP_E_MEMBERNOTFOUND;
  result->vt = VT_BOOL;
  result->boolVal = userMode ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

ParamBag::~ParamBag() = default;

HRESULT STDMETHODCALLTYPE ParamBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
  const auto found = params_.find(name);
  if (found == params_.end()) return E_INVALIDARG;
  value->vt = VT_BSTR;
  value->bstrVal = ::SysAllocString(found->second.c_str());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ParamBag::Write(LPCOLESTR name, VARIANT* value) {
  com::UniqueVariant text;
  if (FAILED(::VariantChangeType(text.get(), value, VARIANT_ALPHABOOL, VT_BSTR))) return E_FAIL;
  written[name] = {value->vt, text.value().bstrVal};
  return S_OK;
}

std::wstring GetText(IDispatch& object, const wchar_t* name) {
  com::UniqueVariant value;
  DISPPARAMS none{};
  if (FAILED(Invoke(object, name, DISPATCH_PROPERTYGET, none, value.get()))) return L"<failed>";
  com::UniqueVariant text;
  if (FAILED(::VariantChangeType(text.get(), value.get(), 0, VT_BSTR))) return L"<failed>";
  return text.value().bstrVal ? text.value().bstrVal : L"";
}

long GetNumber(IDispatch& object, const wchar_t* name) {
  com::UniqueVariant value;
  DISPPARAMS none{};
  if (FAILED(Invoke(object, name, DISPATCH_PROPERTYGET, none, value.get()))) return LONG_MIN;
  com::UniqueVariant number;
  if (FAILED(::VariantChangeType(number.get(), value.get(), 0, VT_I4))) return LONG_MIN;
  return number.value().lVal;
}

HRESULT PutText(IDispatch& object, const wchar_t* name, const wchar_t* text) {
  com::UniqueBstr owned(text);
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = owned.get();
  return Put(object, name, value);
}

HRESULT PutNumber(IDispatch& object, const wchar_t* name, long number) {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = number;
  return Put(object, name, value);
}

HRESULT CallMethod(IDispatch& object, const wchar_t* name, std::vector<VARIANT> arguments) {
  std::reverse(arguments.begin(), arguments.end());
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  com::UniqueVariant result;
  return Invoke(object, name, DISPATCH_METHOD, params, result.get());
}

ModalCloser::ModalCloser() : timer_(::SetTimer(nullptr, 0, 50, &ModalCloser::Tick)) {
  g_closer = this;
}

ModalCloser::~ModalCloser() {
  ::KillTimer(nullptr, timer_);
  g_closer = nullptr;
}

void CALLBACK ModalCloser::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_closer) ::EnumThreadWindows(::GetCurrentThreadId(), &ModalCloser::CloseIfModal, 0);
}

BOOL CALLBACK ModalCloser::CloseIfModal(HWND window, LPARAM) {
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (std::wstring(className) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  auto& handled = g_closer->handled_;
  if (std::find(handled.begin(), handled.end(), window) != handled.end()) return TRUE;
  handled.push_back(window);
  wchar_t caption[128] = {};
  ::GetWindowTextW(window, caption, 128);
  g_closer->closed_.push_back(caption);
  ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

}  // namespace fp::ole::testing
