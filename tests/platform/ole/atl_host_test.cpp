// The test control in a container that this project did not write: the system's atl.dll, which
// creates it by its ProgID, activates it in a window and can initialise it from a stream; its
// helpers find the control's default event source and advise a sink to it. Everything else goes
// through IDispatch.
#include "platform/com/event_sink.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/ole/ole_test_control.h"
#include "tests/platform/ole/test_container.h"
#include "tests/platform/ole/test_control_ids.h"
#include "tests/testing/message_pump.h"

namespace fp::ole::testing {
namespace {

using AtlAxWinInitFunction = BOOL(WINAPI*)();
using AtlAxCreateControlExFunction = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**,
                                                      IUnknown**, REFIID, IUnknown*);
using AtlGetObjectSourceInterfaceFunction = HRESULT(WINAPI*)(IUnknown*, GUID*, IID*, WORD*, WORD*);
using AtlAdviseFunction = HRESULT(WINAPI*)(IUnknown*, IUnknown*, const IID&, DWORD*);
using AtlUnadviseFunction = HRESULT(WINAPI*)(IUnknown*, const IID&, DWORD);

class RangSink final : public com::EventSink {
 public:
  RangSink() noexcept : EventSink(DIID__DTestControlEvents) {}
  std::vector<std::pair<std::wstring, short>> rang;

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& params) override {
    const VARIANT* text = com::EventArgument(params, 0);
    const VARIANT* count = com::EventArgument(params, 1);
    if (id != 1 || !text || !count || text->vt != VT_BSTR || count->vt != VT_I2)
      return E_INVALIDARG;
    rang.emplace_back(text->bstrVal, count->iVal);
    return S_OK;
  }
};

class AtlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CallModuleExport("DllRegisterServer"), S_OK);
    atl_ = ::LoadLibraryW(L"atl.dll");
    ASSERT_NE(atl_, nullptr);
    const auto init = Export<AtlAxWinInitFunction>("AtlAxWinInit");
    create_ = Export<AtlAxCreateControlExFunction>("AtlAxCreateControlEx");
    ASSERT_TRUE(init && create_);
    init();  // false once its window class exists
  }
  void TearDown() override { EXPECT_EQ(CallModuleExport("DllUnregisterServer"), S_OK); }

  template <typename Function>
  Function Export(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(atl_, name)));
  }

  // The control hosted in `window`, as IDispatch.
  com::ComPtr<IDispatch> Embed(HWND window, IStream* stream = nullptr) {
    com::ComPtr<IUnknown> container;
    com::ComPtr<IUnknown> control;
    const HRESULT hr = create_(TEST_CONTROL_PROGID, window, stream, container.put(), control.put(),
                               IID_NULL, nullptr);
    EXPECT_EQ(hr, S_OK);
    com::ComPtr<IDispatch> dispatch;
    if (control) control.As(dispatch);
    return dispatch;
  }

  HMODULE atl_ = nullptr;
  AtlAxCreateControlExFunction create_ = nullptr;
};

HWND WindowOf(IDispatch& control) {
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(GetNumber(control, L"Window")));
}

TEST_F(AtlHost, ActivatesTheControlInItsWindowAndFollowsItsSize) {
  HostWindow host;
  const com::ComPtr<IDispatch> control = Embed(host.get());
  ASSERT_TRUE(control);
  const HWND window = WindowOf(*control.get());
  ASSERT_TRUE(::IsWindow(window));
  EXPECT_TRUE(::IsChild(host.get(), window));
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(GetNumber(*control.get(), L"UserMode"), -1);  // VARIANT_TRUE: a browser-like host

  ::MoveWindow(host.get(), 20, 20, 333, 222, TRUE);
  RECT hostClient{};
  ::GetClientRect(host.get(), &hostClient);
  const bool followed = fp::testing::PumpUntil([&] {
    RECT client{};
    ::GetClientRect(window, &client);
    return client.right == hostClient.right && client.bottom == hostClient.bottom;
  });
  EXPECT_TRUE(followed);
}

TEST_F(AtlHost, ScriptSetsPropertiesAndReceivesTheEventsOfTheDefaultSource) {
  HostWindow host;
  const com::ComPtr<IDispatch> control = Embed(host.get());
  ASSERT_TRUE(control);
  const auto sourceOf = Export<AtlGetObjectSourceInterfaceFunction>("AtlGetObjectSourceInterface");
  const auto advise = Export<AtlAdviseFunction>("AtlAdvise");
  const auto unadvise = Export<AtlUnadviseFunction>("AtlUnadvise");
  ASSERT_TRUE(sourceOf && advise && unadvise);
  GUID library{};
  IID source{};
  WORD major = 0;
  WORD minor = 0;
  ASSERT_EQ(sourceOf(control.get(), &library, &source, &major, &minor), S_OK);
  EXPECT_EQ(library, LIBID_OleTestControlLib);
  EXPECT_EQ(source, DIID__DTestControlEvents);
  const com::ComPtr<RangSink> sink = com::MakeObject<RangSink>();
  DWORD cookie = 0;
  ASSERT_EQ(advise(control.get(), sink.get(), source, &cookie), S_OK);

  // The host initialised it as new: the defaults.
  EXPECT_EQ(GetText(*control.get(), L"Caption"), L"VERIFY");
  EXPECT_EQ(GetNumber(*control.get(), L"Count"), 7);

  EXPECT_EQ(PutText(*control.get(), L"Caption", L"hello"), S_OK);
  EXPECT_EQ(PutText(*control.get(), L"Count", L"12"), S_OK);  // coerced as script expects
  EXPECT_EQ(GetText(*control.get(), L"Caption"), L"hello");
  EXPECT_EQ(PutNumber(*control.get(), L"Count", 70000), DISP_E_OVERFLOW);
  EXPECT_EQ(GetNumber(*control.get(), L"Count"), 12);

  com::UniqueBstr text(L"ding");
  VARIANT argument;
  argument.vt = VT_BSTR;
  argument.bstrVal = text.get();
  ASSERT_EQ(CallMethod(*control.get(), L"Ring", {argument}), S_OK);
  ASSERT_EQ(sink->rang.size(), 1u);
  EXPECT_EQ(sink->rang[0], std::make_pair(std::wstring(L"ding"), short{12}));
  EXPECT_EQ(unadvise(control.get(), source, cookie), S_OK);
  CallMethod(*control.get(), L"Ring", {argument});
  EXPECT_EQ(sink->rang.size(), 1u);
}

TEST_F(AtlHost, InitialisesTheControlFromAStreamSavedEarlier) {
  HostWindow host;
  com::ComPtr<IStream> stream;
  ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  {
    const com::ComPtr<IDispatch> first = Embed(host.get());
    ASSERT_TRUE(first);
    PutText(*first.get(), L"Caption", L"saved");
    PutNumber(*first.get(), L"Limit", 123456);
    PutNumber(*first.get(), L"Sound", 0);
    com::ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(first.As(persist), S_OK);
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
  }
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  HostWindow second;
  const com::ComPtr<IDispatch> loaded = Embed(second.get(), stream.get());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(GetText(*loaded.get(), L"Caption"), L"saved");
  EXPECT_EQ(GetNumber(*loaded.get(), L"Limit"), 123456);
  EXPECT_EQ(GetNumber(*loaded.get(), L"Sound"), 0);
  EXPECT_EQ(GetNumber(*loaded.get(), L"Count"), 7);
}

TEST_F(AtlHost, TwoControlsInOneProcessWorkAndEndInEitherOrder) {
  for (const bool firstEndsFirst : {true, false}) {
    auto first = std::make_unique<HostWindow>();
    auto second = std::make_unique<HostWindow>();
    com::ComPtr<IDispatch> one = Embed(first->get());
    com::ComPtr<IDispatch> two = Embed(second->get());
    ASSERT_TRUE(one && two);
    EXPECT_NE(WindowOf(*one.get()), WindowOf(*two.get()));
    PutText(*one.get(), L"Caption", L"one");
    PutText(*two.get(), L"Caption", L"two");
    auto& ending = firstEndsFirst ? first : second;
    com::ComPtr<IDispatch>& ended = firstEndsFirst ? one : two;
    com::ComPtr<IDispatch>& staying = firstEndsFirst ? two : one;
    const HWND endedWindow = WindowOf(*ended.get());
    ended.reset();
    ending.reset();
    EXPECT_FALSE(::IsWindow(endedWindow));
    const HWND stayingWindow = WindowOf(*staying.get());
    EXPECT_TRUE(::IsWindowVisible(stayingWindow));
    EXPECT_EQ(GetText(*staying.get(), L"Caption"), firstEndsFirst ? L"two" : L"one");
    ::InvalidateRect(stayingWindow, nullptr, TRUE);
    ::UpdateWindow(stayingWindow);  // its window procedure still runs
    staying.reset();
  }
}

TEST_F(AtlHost, AboutBoxRunsModallyUntilClosed) {
  HostWindow host;
  const com::ComPtr<IDispatch> control = Embed(host.get());
  ASSERT_TRUE(control);
  ModalCloser closer;
  EXPECT_EQ(CallMethod(*control.get(), L"AboutBox"), S_OK);
  ASSERT_EQ(closer.closed().size(), 1u);
  EXPECT_EQ(closer.closed()[0], L"About the test control");
}

}  // namespace
}  // namespace fp::ole::testing
