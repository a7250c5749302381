// The capture control without a sensor: in atl.dll's container and in the tests' own, driven
// through IDispatch as a page's script drives it.
#include <olectl.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/registry.h"
#include "tests/capture_control/frontends/activex/activex_fixture.h"
#include "tests/platform/ole/test_container.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/program_folder.h"
#include "tests/testing/registry_checks.h"

namespace fp::activex::testing {
namespace {

using ole::testing::GetNumber;
using ole::testing::GetText;
using ole::testing::HostWindow;
using ole::testing::ParamBag;
using ole::testing::PutNumber;
using ole::testing::PutText;
using ole::testing::TestSite;

using AtlAxWinInitFunction = BOOL(WINAPI*)();
using AtlAxCreateControlExFunction = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**,
                                                      IUnknown**, REFIID, IUnknown*);

std::wstring TextOf(const VARIANT& value) {
  VARIANT text;
  ::VariantInit(&text);
  std::wstring result = L"<none>";
  if (SUCCEEDED(::VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) {
    result.assign(text.bstrVal, ::SysStringLen(text.bstrVal));
  }
  ::VariantClear(&text);
  return result;
}

std::wstring CallText(IDispatch& control, const wchar_t* name, std::vector<VARIANT> arguments) {
  VARIANT result;
  const HRESULT hr = Call(control, name, std::move(arguments), &result);
  if (FAILED(hr)) return L"<failed>";
  std::wstring text = TextOf(result);
  ::VariantClear(&result);
  return text;
}

// The 32-bit pixels of a white 343 x 228 picture after `draw` painted into it.
std::vector<std::uint32_t> Painted(const std::function<void(HDC, const RECTL&)>& draw) {
  constexpr int kWidth = 343;
  constexpr int kHeight = 228;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HDC dc = ::CreateCompatibleDC(nullptr);
  const HBITMAP canvas = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = ::SelectObject(dc, canvas);
  const RECT all{0, 0, kWidth, kHeight};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  draw(dc, RECTL{0, 0, kWidth, kHeight});
  ::GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> result(pixels, pixels + kWidth * kHeight);
  ::SelectObject(dc, old);
  ::DeleteObject(canvas);
  ::DeleteDC(dc);
  return result;
}

// What a design tool gets when it asks the control to draw itself.
std::vector<std::uint32_t> DrawnByControl(IUnknown& control) {
  com::ComPtr<IViewObject> view;
  com::ComPtr<IUnknown>(&control).As(view);
  return Painted([&](HDC dc, const RECTL& bounds) {
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr,
                         nullptr, 0),
              S_OK);
  });
}

// A bitmap of the control's library, at its own size in the top-left corner.
std::vector<std::uint32_t> LibraryPicture(int id) {
  return Painted([id](HDC dc, const RECTL&) {
    const auto picture = static_cast<HBITMAP>(
        ::LoadImageW(ServerModule(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(picture, nullptr) << id;
    BITMAP size{};
    ::GetObjectW(picture, sizeof size, &size);
    const HDC source = ::CreateCompatibleDC(dc);
    const HGDIOBJ old = ::SelectObject(source, picture);
    ::BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(picture);
  });
}

// While it lives, a key of the classes that no one may open, read or change, as an installation
// that locked it down has it; its earlier access list comes back afterwards.
class LockedKey {
 public:
  explicit LockedKey(const std::wstring& path) {
    EXPECT_EQ(win32::OpenKey(HKEY_CLASSES_ROOT, path, key_, READ_CONTROL | WRITE_DAC),
              ERROR_SUCCESS);
    DWORD size = 0;
    ::RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    EXPECT_EQ(::RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, saved_.data(), &size),
              ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR noAccess = nullptr;
    EXPECT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1,
                                                                       &noAccess, nullptr));
    EXPECT_EQ(::RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, noAccess), ERROR_SUCCESS);
    ::LocalFree(noAccess);
  }
  LockedKey(const LockedKey&) = delete;
  LockedKey& operator=(const LockedKey&) = delete;
  ~LockedKey() { ::RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, saved_.data()); }

 private:
  win32::UniqueRegKey key_;
  std::vector<std::uint8_t> saved_;
};

class ActiveXTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK); }

  // The control in atl.dll's container inside `window`.
  com::ComPtr<IDispatch> EmbedWithAtl(HWND window) {
    const HMODULE atl = ::LoadLibraryW(L"atl.dll");
    EXPECT_NE(atl, nullptr);
    const auto init = reinterpret_cast<AtlAxWinInitFunction>(
        reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxWinInit")));
    const auto create = reinterpret_cast<AtlAxCreateControlExFunction>(
        reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxCreateControlEx")));
    com::ComPtr<IDispatch> dispatch;
    if (!init || !create) return dispatch;
    init();
    com::ComPtr<IUnknown> container;
    com::ComPtr<IUnknown> control;
    EXPECT_EQ(create(kProgId, window, nullptr, container.put(), control.put(), IID_NULL, nullptr),
              S_OK);
    if (control) control.As(dispatch);
    return dispatch;
  }

  // The control in the tests' own site, initialised from `params` and activated in place.
  com::ComPtr<IUnknown> EmbedInSite(TestSite& site, std::map<std::wstring, std::wstring> params) {
    com::ComPtr<IUnknown> control = CreateFromServer(kControlClsid);
    EXPECT_TRUE(control);
    if (!control) return control;
    com::ComPtr<IOleObject> object;
    control.As(object);
    object->SetClientSite(&site);
    com::ComPtr<IPersistPropertyBag> persist;
    control.As(persist);
    const com::ComPtr<ParamBag> bag = com::MakeObject<ParamBag>(std::move(params));
    EXPECT_EQ(persist->Load(bag.get(), nullptr), S_OK);
    EXPECT_EQ(
        object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, host_.get(), &site.position),
        S_OK);
    control.As(site.object);
    return control;
  }

  static void Close(IUnknown& control) {
    com::ComPtr<IOleObject> object;
    com::ComPtr<IUnknown>(&control).As(object);
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
  }

  HostWindow host_;
  // The dialogs report a missing server or sensor in message boxes; they are closed at once.
  ole::testing::ModalCloser closer_;
};

TEST_F(ActiveXTest, ScriptMethodsThatNeedNoWindowAnswerAsDocumented) {
  const com::ComPtr<IDispatch> control = EmbedWithAtl(host_.get());
  ASSERT_TRUE(control);
  wchar_t removed[256] = {};
  ASSERT_GT(::LoadStringW(ServerModule(), 5064, removed, 256), 0);

  struct Case {
    const wchar_t* method;
    std::vector<VARIANT> arguments;
    std::wstring expected;
  };
  Case cases[] = {
      {L"GetVerSion", {}, L"0005000400000010"},
      {L"Check", {}, L"0"},
      // Script passes numbers as texts and texts as numbers.
      {L"GetErrorString", {Text(L"-2015")}, removed},
      {L"SetServerTime", {Text(L"20101231235959")}, L"0"},
      {L"SetServerTime", {Text(L"abcdefghijklmn")}, L"1"},
      {L"SetServerTime", {Number(20101231)}, L"1"},
      {L"ShowPopupWindow", {}, L"选用的控件模式不会弹出窗体。"},
      {L"StartGetImg", {Text(L"-2")}, L"-1"},
      {L"GetFeature", {}, L""},
      {L"InitInstance", {Text(L"0123456789012345678901234567890")}, L"<unchanged>"},
  };
  for (Case& item : cases) {
    SCOPED_TRACE(::testing::Message() << "method " << static_cast<const void*>(item.method));
    const std::wstring answer = CallText(*control.get(), item.method, std::move(item.arguments));
    if (item.expected == L"<unchanged>") {
      EXPECT_NE(answer, L"<failed>");
    } else {
      EXPECT_EQ(answer, item.expected)
          << "for " << std::string(item.method, item.method + wcslen(item.method));
    }
  }

  // Declared in the type library only; wrong argument counts and types are refused.
  EXPECT_EQ(Call(*control.get(), L"SetStratege", {Text(L"x")}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(*control.get(), L"UsbKey_DelFPData", {Text(L"a"), Text(L"b")}),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(*control.get(), L"StartGetImg", {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(*control.get(), L"StartGetImg", {Text(L"soon")}), DISP_E_TYPEMISMATCH);
}

TEST_F(ActiveXTest, TheTypeLibraryNamesEveryMethodAndProperty) {
  const com::ComPtr<IDispatch> control = EmbedWithAtl(host_.get());
  ASSERT_TRUE(control);
  com::ComPtr<ITypeInfo> info;
  ASSERT_EQ(control->GetTypeInfo(0, 0, info.put()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attributes->cFuncs, 61);
  EXPECT_EQ(attributes->cVars, 9);
  info->ReleaseTypeAttr(attributes);

  const std::pair<const wchar_t*, DISPID> names[] = {
      {L"CtrlType", 2},
      {L"SoundOn", 69},
      {L"OnShowError", 53},
      {L"AboutBox", -552},
      {L"StartGetImg", 64},
      {L"GetDeviceList", 68},
      {L"Mor_IdCardFeatureToZarvo", 70},
      {L"SetStrategePara", 25},
  };
  for (const auto& [name, expected] : names) {
    DISPID id = 0;
    LPOLESTR list[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, list, 1, 0, &id), S_OK);
    EXPECT_EQ(id, expected);
  }
}

TEST_F(ActiveXTest, CtrlTypeIsKeptInUpperCaseAndUnknownModesBecomeVerify) {
  const com::ComPtr<IDispatch> control = EmbedWithAtl(host_.get());
  ASSERT_TRUE(control);
  EXPECT_EQ(GetText(*control.get(), L"CtrlType"), L"VERIFY");
  ASSERT_EQ(PutText(*control.get(), L"CtrlType", L"register_popup"), S_OK);
  EXPECT_EQ(GetText(*control.get(), L"CtrlType"), L"REGISTER_POPUP");
  // Outside verification StopGetImg does nothing. (In VERIFY its answer is the server's, which
  // depends on whether a sensor is there.)
  EXPECT_EQ(CallText(*control.get(), L"StopGetImg", {}), L"0");
  ASSERT_EQ(PutText(*control.get(), L"CtrlType", L"SCAN"), S_OK);
  EXPECT_EQ(GetText(*control.get(), L"CtrlType"), L"VERIFY");
  ASSERT_EQ(PutText(*control.get(), L"CtrlType", L"USBKEY_DEVICE"), S_OK);
  // The key mode makes its key object even though the core was initialised before.
  EXPECT_NE(CallText(*control.get(), L"UsbKey_GetiKeyNum", {}), L"-315");
  EXPECT_EQ(CallText(*control.get(), L"Open", {Number(1)}), L"-1");
  EXPECT_EQ(CallText(*control.get(), L"Close", {}), L"-1");
}

TEST_F(ActiveXTest, EventsReachTheSinkAndAHandlerMayReleaseTheControl) {
  TestSite* site = new TestSite(host_.get());
  const com::ComPtr<TestSite> siteOwner(site);
  com::ComPtr<IUnknown> control = EmbedInSite(*site, {});
  ASSERT_TRUE(control);
  com::ComPtr<IDispatch> dispatch;
  control.As(dispatch);
  const com::ComPtr<EventRecorder> sink = com::MakeObject<EventRecorder>();
  com::AdviseConnection connection;
  ASSERT_EQ(connection.Advise(control.get(), kEventsIid, sink.get()), S_OK);

  // A host's state message; then SetAgentInfo announces itself before it runs.
  com::ComPtr<IOleWindow> window;
  control.As(window);
  HWND controlWindow = nullptr;
  ASSERT_EQ(window->GetWindow(&controlWindow), S_OK);
  ::PostMessageW(controlWindow, WM_USER + 1000, 0, 0);
  ASSERT_TRUE(
      fp::testing::PumpUntil([&] { return sink->events.size() == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(CallText(*dispatch.get(), L"SetAgentInfo", {Text(L"zz")}),
            CallText(*dispatch.get(), L"SetAgentInfo", {Text(L"zz")}));
  ASSERT_EQ(sink->events.size(), 3u);
  for (const auto& event : sink->events) {
    EXPECT_EQ(event.id, 5);
    EXPECT_EQ(event.arguments, (std::vector<std::wstring>{L"1", L"0"}));
  }

  // The page's handler drops the control while SetAgentInfo is still on the stack.
  sink->onEvent = [&](const EventRecorder::Event&) {
    connection.Unadvise();
    Close(*control.get());
    site->object = nullptr;
    window = nullptr;
    control = nullptr;
  };
  IDispatch* raw = dispatch.detach();
  VARIANT result;
  EXPECT_EQ(Call(*raw, L"SetAgentInfo", {Text(L"zz")}, &result), S_OK);
  raw->Release();
  EXPECT_FALSE(control);
}

TEST_F(ActiveXTest, TheMessageMethodsReachOnlyTheEnrolmentPanels) {
  for (const wchar_t* mode : {L"REGISTER", L"VERIFY"}) {
    TestSite* site = new TestSite(host_.get());
    const com::ComPtr<TestSite> siteOwner(site);
    com::ComPtr<IUnknown> control = EmbedInSite(*site, {{L"CtrlType", mode}});
    ASSERT_TRUE(control);
    com::ComPtr<IDispatch> dispatch;
    control.As(dispatch);
    const com::ComPtr<EventRecorder> sink = com::MakeObject<EventRecorder>();
    com::AdviseConnection connection;
    ASSERT_EQ(connection.Advise(control.get(), kEventsIid, sink.get()), S_OK);

    // SetMessage only fills the panels' buffers; SetMessage2 shows the text in both panels,
    // and each announces it.
    EXPECT_EQ(Call(*dispatch.get(), L"SetMessage", {Text(L"kept")}), S_OK);
    EXPECT_TRUE(sink->events.empty());
    EXPECT_EQ(Call(*dispatch.get(), L"SetMessage2", {Text(L"shown")}), S_OK);
    const bool enrolment = std::wstring(mode) == L"REGISTER";
    ASSERT_EQ(sink->events.size(), enrolment ? 2u : 0u);
    for (const auto& event : sink->events) {
      EXPECT_EQ(event.id, 3);
      EXPECT_EQ(event.arguments, (std::vector<std::wstring>{L"-1", L"shown"}));
    }
    connection.Unadvise();
    Close(*control.get());
  }
}

TEST_F(ActiveXTest, ParamValuesAreReadSavedAndLoaded) {
  TestSite* site = new TestSite(host_.get());
  const com::ComPtr<TestSite> siteOwner(site);
  com::ComPtr<IUnknown> control =
      EmbedInSite(*site, {{L"CtrlType", L"register"},
                          {L"FeatureNumThreshold", L"20"},
                          {L"AutoOpen", L"0"},
                          {L"SoundOn", L"false"},
                          {L"Token", L"12345678901234567890123456789012"}});
  ASSERT_TRUE(control);
  com::ComPtr<IDispatch> dispatch;
  control.As(dispatch);
  EXPECT_EQ(GetText(*dispatch.get(), L"CtrlType"), L"REGISTER");
  EXPECT_EQ(GetNumber(*dispatch.get(), L"FeatureNumThreshold"), 20);
  EXPECT_EQ(GetNumber(*dispatch.get(), L"AutoOpen"), 0);
  EXPECT_EQ(GetNumber(*dispatch.get(), L"SoundOn"), 0);
  EXPECT_EQ(GetNumber(*dispatch.get(), L"OnShowError"), -1);
  EXPECT_EQ(GetText(*dispatch.get(), L"FingerInfo"), L"0000000000");
  ASSERT_EQ(PutNumber(*dispatch.get(), L"ImgType", 1), S_OK);
  // A 16-bit property refuses what does not fit.
  EXPECT_NE(PutNumber(*dispatch.get(), L"CreateSPInfo", 70000), S_OK);

  com::ComPtr<IStream> stream;
  ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  com::ComPtr<IPersistStreamInit> persist;
  control.As(persist);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
  Close(*control.get());

  const com::ComPtr<IUnknown> copy = CreateFromServer(kControlClsid);
  com::ComPtr<IPersistStreamInit> loaded;
  copy.As(loaded);
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(loaded->Load(stream.get()), S_OK);
  com::ComPtr<IDispatch> copyDispatch;
  copy.As(copyDispatch);
  EXPECT_EQ(GetText(*copyDispatch.get(), L"Token"), L"12345678901234567890123456789012");
  EXPECT_EQ(GetNumber(*copyDispatch.get(), L"ImgType"), 1);
  EXPECT_EQ(GetNumber(*copyDispatch.get(), L"FeatureNumThreshold"), 20);
  EXPECT_EQ(GetNumber(*copyDispatch.get(), L"AutoOpen"), 0);
}

TEST_F(ActiveXTest, ADesignToolSeesThePictureOfTheMode) {
  TestSite* site = new TestSite(host_.get());
  const com::ComPtr<TestSite> siteOwner(site);
  site->userMode = false;
  com::ComPtr<IUnknown> control = EmbedInSite(*site, {{L"CtrlType", L"VERIFY"}});
  ASSERT_TRUE(control);
  // The verification panel's picture (97 x 104), then the enrolment panel's (343 x 228).
  EXPECT_EQ(DrawnByControl(*control.get()), LibraryPicture(332));
  com::ComPtr<IDispatch> dispatch;
  control.As(dispatch);
  ASSERT_EQ(PutText(*dispatch.get(), L"CtrlType", L"REGISTER"), S_OK);
  ASSERT_FALSE(site->positionRequests.empty());
  const RECT last = site->positionRequests.back();
  EXPECT_EQ(last.right - last.left, 343);
  EXPECT_EQ(last.bottom - last.top, 228);
  EXPECT_EQ(DrawnByControl(*control.get()), LibraryPicture(340));
  Close(*control.get());
}

class PageSite final : public com::ComObject<IPropertyPageSite> {
 public:
  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override {
    *locale = LOCALE_USER_DEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) override {
    *container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
};

TEST_F(ActiveXTest, ThePropertyPageEditsTheControlsProperties) {
  const com::ComPtr<IUnknown> control = CreateFromServer(kControlClsid);
  com::ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(control.As(persist), S_OK);
  persist->InitNew();
  com::ComPtr<IDispatch> dispatch;
  control.As(dispatch);
  com::ComPtr<ISpecifyPropertyPages> specify;
  ASSERT_EQ(control.As(specify), S_OK);
  CAUUID pages{};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  const CLSID pageClass = pages.pElems[0];
  ::CoTaskMemFree(pages.pElems);
  EXPECT_EQ(pageClass, kPageClsid);

  com::ComPtr<IPropertyPage> page;
  CreateFromServer(pageClass).As(page);
  ASSERT_TRUE(page);
  const com::ComPtr<PageSite> site = com::MakeObject<PageSite>();
  ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
  IUnknown* objects[] = {control.get()};
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  const RECT area{0, 0, 600, 300};
  ASSERT_EQ(page->Activate(host_.get(), &area, FALSE), S_OK);
  const HWND window = ::GetWindow(host_.get(), GW_CHILD);
  ASSERT_TRUE(::IsWindow(window));
  const auto field = [&](int id) {
    wchar_t text[64] = {};
    ::GetDlgItemTextW(window, id, text, 64);
    return std::wstring(text);
  };
  EXPECT_EQ(field(225), L"VERIFY");
  EXPECT_EQ(field(232), L"7");
  EXPECT_EQ(field(234), L"0000000000");
  EXPECT_EQ(::IsDlgButtonChecked(window, 230), BST_CHECKED);

  const auto type = [&](int id, const wchar_t* text, WORD notification) {
    ::SetDlgItemTextW(window, id, text);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, notification),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
  };
  type(225, L"register", CBN_EDITCHANGE);
  type(232, L"500", EN_CHANGE);
  ASSERT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(GetText(*dispatch.get(), L"CtrlType"), L"REGISTER");  // the box is upper case
  EXPECT_EQ(GetNumber(*dispatch.get(), L"FeatureNumThreshold"), 500);

  type(232, L"501", EN_CHANGE);
  EXPECT_NE(page->Apply(), S_OK);
  EXPECT_EQ(GetNumber(*dispatch.get(), L"FeatureNumThreshold"), 500);
  page->Deactivate();
  page->SetObjects(0, nullptr);
  page->SetPageSite(nullptr);
}

TEST_F(ActiveXTest, TwoControlsEndInEitherOrder) {
  for (const bool firstEndsFirst : {true, false}) {
    com::ComPtr<IUnknown> first = CreateFromServer(kControlClsid);
    com::ComPtr<IUnknown> second = CreateFromServer(kControlClsid);
    ASSERT_TRUE(first && second);
    const auto present = [] {
      const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, L"Check_Morvane_ocx");
      if (mutex) ::CloseHandle(mutex);
      return mutex != nullptr;
    };
    EXPECT_TRUE(present());
    (firstEndsFirst ? first : second) = nullptr;
    EXPECT_TRUE(present());
    com::ComPtr<IDispatch> left;
    (firstEndsFirst ? second : first).As(left);
    EXPECT_EQ(CallText(*left.get(), L"GetVerSion", {}), L"0005000400000010");
    left = nullptr;
    first = nullptr;
    second = nullptr;
    EXPECT_FALSE(present());
  }
}

TEST_F(ActiveXTest, JScriptCallsTheMethodsThatNeedNoWindow) {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  const std::wstring script = fp::testing::ProgramFolder() + L"\\methods_without_window.js";
  // The script's exit code is the number of its first failed check.
  EXPECT_EQ(ole::testing::RunSystemProgram(std::wstring(folder) + L"\\cscript.exe",
                                           L"//nologo \"" + script + L"\"", 60000),
            0);
}

TEST_F(ActiveXTest, UnregisteringLeavesOnlyTheTwoCategories) {
  const auto classKey = [](const wchar_t* path) {
    return fp::testing::KeyExists(HKEY_CLASSES_ROOT, path);
  };
  EXPECT_TRUE(classKey(L"VQFPAPICTRL.VQFPAPICtrlCtrl.1"));
  const std::wstring system = fp::testing::ProgramFolder();
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  EXPECT_EQ(ole::testing::RunSystemProgram(std::wstring(folder) + L"\\regsvr32.exe",
                                           L"/s /u \"" + ServerPath() + L"\"", 60000),
            0);
  for (const wchar_t* path :
       {L"VQFPAPICTRL.VQFPAPICtrlCtrl.1", L"VQFPAPICTRL.VQFPAPICtrlCtrl",
        L"VQFPAPICTRL.VQFPAPICtrlPropPage.1", L"CLSID\\{A3F54768-AB3D-4273-9B13-F8A7B50C666C}",
        L"CLSID\\{0ED674E1-0478-4855-913F-CA09FC3D82BF}",
        L"TypeLib\\{9860C1A1-EE49-4EE9-8527-2FD06E1257B1}",
        L"AppID\\{C22A606C-2FB2-4019-86E9-67396348C183}", L"AppID\\VQFPAPICtrl.DLL"}) {
    EXPECT_FALSE(classKey(path)) << std::string(path, path + wcslen(path));
  }
  EXPECT_TRUE(classKey(L"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
  EXPECT_TRUE(classKey(L"Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}"));
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
}

TEST_F(ActiveXTest, RegistrationFailuresAnswerTheirOwnCodesAndLeaveTheClassesToTheLast) {
  const std::wstring classKey = L"CLSID\\{A3F54768-AB3D-4273-9B13-F8A7B50C666C}";
  {
    const LockedKey locked(classKey);  // the control's class cannot be written
    EXPECT_EQ(CallServerExport("DllRegisterServer"), SELFREG_E_CLASS);
  }
  {
    // The type library goes before the classes: when it cannot, the classes stay.
    const LockedKey locked(L"TypeLib\\{9860C1A1-EE49-4EE9-8527-2FD06E1257B1}\\1.0");
    EXPECT_EQ(CallServerExport("DllUnregisterServer"), SELFREG_E_TYPELIB);
    EXPECT_TRUE(fp::testing::KeyExists(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32"));
  }
  {
    // Nor removed: the type library is gone by then.
    const LockedKey locked(classKey);
    EXPECT_EQ(CallServerExport("DllUnregisterServer"), SELFREG_E_CLASS);
    EXPECT_FALSE(fp::testing::KeyExists(HKEY_CLASSES_ROOT,
                                        L"TypeLib\\{9860C1A1-EE49-4EE9-8527-2FD06E1257B1}"));
  }
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
}

}  // namespace
}  // namespace fp::activex::testing
