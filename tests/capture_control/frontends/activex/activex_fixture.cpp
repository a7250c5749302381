#include "tests/capture_control/frontends/activex/activex_fixture.h"

#include "tests/testing/program_folder.h"

#include <initguid.h>

#include "capture_control/frontends/activex/vqfpapictrl.h"

namespace fp::activex::testing {

const CLSID kControlClsid = CLSID_VQFPAPICtrl;
const CLSID kPageClsid = {
    0x0ed674e1, 0x0478, 0x4855, {0x91, 0x3f, 0xca, 0x09, 0xfc, 0x3d, 0x82, 0xbf}};
const IID kEventsIid = DIID__DVQFPAPICtrlEvents;

std::wstring ServerPath() { return fp::testing::ProgramFolder() + L"\\npVQFPAPICtrl.dll"; }

HMODULE ServerModule() {
  static const HMODULE module = ::LoadLibraryW(ServerPath().c_str());
  return module;
}

HRESULT CallServerExport(const char* name) {
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry =
      reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(ServerModule(), name)));
  return entry ? entry() : E_FAIL;
}

com::ComPtr<IUnknown> CreateFromServer(REFCLSID clsid) {
  using Entry = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(::GetProcAddress(ServerModule(), "DllGetClassObject")));
  com::ComPtr<IUnknown> object;
  if (!entry) return object;
  com::ComPtr<IClassFactory> factory;
  if (FAILED(entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.put())))) {
    return object;
  }
  factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object.put()));
  return object;
}

HRESULT EmbedControl(HWND host, com::ComPtr<IUnknown>& container, com::ComPtr<IDispatch>& control) {
  using AtlAxWinInitFunction = BOOL(WINAPI*)();
  using AtlAxCreateControlExFunction =
      HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**, IUnknown**, REFIID, IUnknown*);
  static const HMODULE atl = ::LoadLibraryW(L"atl.dll");
  if (!atl) return E_FAIL;
  const auto init = reinterpret_cast<AtlAxWinInitFunction>(
      reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxWinInit")));
  const auto create = reinterpret_cast<AtlAxCreateControlExFunction>(
      reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxCreateControlEx")));
  if (!init || !create) return E_FAIL;
  init();
  com::ComPtr<IUnknown> made;
  const HRESULT hr = create(kProgId, host, nullptr, container.put(), made.put(), IID_NULL, nullptr);
  if (FAILED(hr)) return hr;
  return made.As(control);
}

VARIANT Text(const wchar_t* text) {
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = ::SysAllocString(text);
  return value;
}

VARIANT Number(int value) {
  VARIANT number;
  number.vt = VT_I4;
  number.lVal = value;
  return number;
}

HRESULT Call(IDispatch& object, const wchar_t* name, std::vector<VARIANT> arguments,
             VARIANT* result) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (SUCCEEDED(hr)) {
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (result) ::VariantInit(result);
    hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                       &params, result, nullptr, nullptr);
  }
  for (VARIANT& argument : arguments) ::VariantClear(&argument);
  return hr;
}

HRESULT EventRecorder::OnEvent(DISPID id, const DISPPARAMS& params) {
  Event event{id, {}};
  for (UINT i = 0; i < params.cArgs; ++i) {
    VARIANT text;
    ::VariantInit(&text);
    if (SUCCEEDED(::VariantChangeType(&text, const_cast<VARIANT*>(com::EventArgument(params, i)), 0,
                                      VT_BSTR))) {
      event.arguments.emplace_back(text.bstrVal, ::SysStringLen(text.bstrVal));
    }
    ::VariantClear(&text);
  }
  events.push_back(event);
  if (onEvent) onEvent(events.back());
  return S_OK;
}

}  // namespace fp::activex::testing
