// A small control on the framework, served by ole_test_control.dll: four persisted properties
// of the four kinds, an event, design-mode drawing, a property page and an about box.
#include "platform/com/class_factory.h"
#include "platform/com/dispatch.h"
#include "platform/com/module_lock.h"
#include "platform/ole/control.h"
#include "platform/ole/control_registration.h"
#include "platform/ole/property_page.h"
#include "platform/ui/dialog.h"
#include "platform/win32/module.h"
#include "platform/win32/structured_guard.h"

#include <olectl.h>

#include "tests/platform/ole/ole_test_control.h"
#include "tests/platform/ole/test_control_ids.h"

namespace fp::ole {
namespace {

// The colours the control fills itself with: a picture in a design tool, a plain face at run time.
constexpr COLORREF kDesignColour = RGB(200, 0, 0);
constexpr COLORREF kRunColour = RGB(0, 0, 200);

const CLSID kPages[] = {kTestPageClsid};
constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                              OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                              OLEMISC_RECOMPOSEONRESIZE;

class TestControl final : public Control<com::DispatchImpl<ITestControl>> {
 public:
  TestControl() : Control(kClass) {
    com::ComPtr<ITypeInfo> info;
    if (SUCCEEDED(com::LoadEmbeddedTypeInfo(Module(), 1, IID_ITestControl, info.put()))) {
      UseTypeInfo(std::move(info));
    }
  }

  HRESULT STDMETHODCALLTYPE get_Caption(BSTR* value) override { return Text(caption_, value); }
  HRESULT STDMETHODCALLTYPE put_Caption(BSTR value) override {
    caption_.assign(value ? value : L"", ::SysStringLen(value));
    SetModified();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Count(short* value) override { return Out(count_, value); }
  HRESULT STDMETHODCALLTYPE put_Count(short value) override {
    count_ = value;
    SetModified();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Sound(VARIANT_BOOL* value) override {
    return Out<VARIANT_BOOL>(sound_ ? VARIANT_TRUE : VARIANT_FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE put_Sound(VARIANT_BOOL value) override {
    sound_ = value != VARIANT_FALSE;
    SetModified();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Limit(long* value) override { return Out<long>(limit_, value); }
  HRESULT STDMETHODCALLTYPE put_Limit(long value) override {
    limit_ = value;
    SetModified();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_UserMode(VARIANT_BOOL* value) override {
    return Out<VARIANT_BOOL>(AmbientUserMode() ? VARIANT_TRUE : VARIANT_FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE get_AmbientChanges(long* value) override {
    return Out(ambientChanges_, value);
  }
  HRESULT STDMETHODCALLTYPE get_Window(long* value) override {
    return Out(static_cast<long>(reinterpret_cast<LONG_PTR>(ControlWindow())), value);
  }
  HRESULT STDMETHODCALLTYPE Ring(BSTR text) override {
    VARIANT arguments[2];
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = text;
    arguments[1].vt = VT_I2;
    arguments[1].iVal = count_;
    FireEvent(1, arguments);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Resize(long width, long height) override {
    RequestControlSize({width, height});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AboutBox() override {
    ShowAboutBox(IDD_TEST_ABOUT);
    return S_OK;
  }

 protected:
  // A panel of fields fills the control, as the capture panels fill theirs.
  bool OnCreate() override {
    if (!panel_.Create(ControlWindow())) return false;
    ::ShowWindow(panel_.hwnd(), SW_SHOW);
    return true;
  }
  void OnDestroy() override { panel_.Destroy(); }
  void OnDraw(HDC dc, const RECT& bounds) override {
    const HBRUSH brush = ::CreateSolidBrush(AmbientUserMode() ? kRunColour : kDesignColour);
    ::FillRect(dc, &bounds, brush);
    ::DeleteObject(brush);
  }
  void OnAmbientChanged(DISPID) override { ++ambientChanges_; }

 private:
  static HRESULT Text(const std::wstring& text, BSTR* value) {
    if (!value) return E_POINTER;
    *value = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  template <typename T>
  static HRESULT Out(T field, T* value) {
    if (!value) return E_POINTER;
    *value = field;
    return S_OK;
  }

  static const PersistedProperty kProperties[];
  static const ControlClass kClass;

  std::wstring caption_;
  std::int16_t count_ = 0;
  bool sound_ = false;
  std::int32_t limit_ = 0;
  long ambientChanges_ = 0;
  ui::Dialog panel_{static_cast<HINSTANCE>(win32::ModuleOf(&kClass)), IDD_TEST_PAGE};
};

const PersistedProperty TestControl::kProperties[] = {
    MemberProperty<&TestControl::caption_>(L"Caption", L"VERIFY"),
    MemberProperty<&TestControl::count_>(L"Count", L"7"),
    MemberProperty<&TestControl::sound_>(L"Sound", L"True"),
    MemberProperty<&TestControl::limit_>(L"Limit", L"-100000"),
};

const ControlClass TestControl::kClass = {
    &CLSID_TestControl, &DIID__DTestControlEvents, 1, kMiscStatus, {120, 80}, kPages, kProperties,
};

const wchar_t* const kCaptionChoices[] = {L"verify", L"Register"};
const PageField kPageFields[] = {
    {IDC_PAGE_CAPTION, L"Caption", FieldKind::Text, 0, 0, kCaptionChoices},
    {IDC_PAGE_COUNT, L"Count", FieldKind::Integer, 0, 500},
    {IDC_PAGE_SOUND, L"Sound", FieldKind::Check},
};
const PageClass kPageClass = {IDD_TEST_PAGE, IDS_TEST_PAGE_CAPTION, kPageFields};

class TestPage final : public PropertyPage {
 public:
  TestPage() : PropertyPage(kPageClass) {}
};

const com::CreatableClass kClasses[] = {
    {&CLSID_TestControl, &com::CreateObject<TestControl>},
    {&kTestPageClsid, &com::CreateObject<TestPage>},
};

const com::ClassRegistration kPageRegistration = {&kTestPageClsid,  L"Test control property page",
                                                  TEST_PAGE_PROGID, TEST_PAGE_INDEPENDENT_PROGID,
                                                  L"Apartment",     nullptr,
                                                  nullptr,          false};
const ComponentCategory kCategories[] = {kSafeForInitializing, kSafeForScripting};
const ControlRegistration kRegistration = {
    {&CLSID_TestControl, L"Test control", TEST_CONTROL_PROGID, TEST_CONTROL_INDEPENDENT_PROGID,
     L"Apartment", &LIBID_OleTestControlLib, nullptr, true},
    L"1.0",
    IDB_TEST_TOOLBOX,
    kMiscStatus,
    kCategories,
    &kPageRegistration,
};

HMODULE ThisModule() { return win32::ModuleOf(&kClasses); }

}  // namespace
}  // namespace fp::ole

extern "C" {

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return fp::com::ModuleInUse() ? S_FALSE : S_OK; }

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return fp::com::GetClassObject(fp::ole::kClasses, clsid, iid, out);
}

HRESULT STDAPICALLTYPE DllRegisterServer() {
  return fp::win32::GuardHresult([] {
    const std::wstring path = fp::win32::ModulePath(fp::ole::ThisModule());
    HRESULT hr = fp::com::RegisterTypeLibrary(path, fp::com::RegistrationScope::Machine);
    if (FAILED(hr)) return SELFREG_E_TYPELIB;
    return fp::ole::RegisterControl(fp::ole::kRegistration, path,
                                    fp::com::RegistrationScope::Machine);
  });
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return fp::win32::GuardHresult([] {
    const std::wstring path = fp::win32::ModulePath(fp::ole::ThisModule());
    const HRESULT hr =
        fp::ole::UnregisterControl(fp::ole::kRegistration, fp::com::RegistrationScope::Machine);
    if (FAILED(fp::com::UnregisterTypeLibrary(path, fp::com::RegistrationScope::Machine))) {
      return SELFREG_E_TYPELIB;
    }
    return hr;
  });
}

}  // extern "C"
