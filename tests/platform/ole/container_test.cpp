// The test control in the tests' own container: in-place activation, <param> values, the
// stream, design mode and object safety.
#include <objsafe.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include "platform/com/event_sink.h"

#include "tests/platform/ole/ole_test_control.h"
#include "tests/platform/ole/test_container.h"
#include "tests/platform/ole/test_control_ids.h"

namespace fp::ole::testing {
namespace {

// Creates the test control through CreateFromModule, hosts it with a TestSite and a HostWindow as
// a container would, and checks what either side sees. The Container fixture holds one fresh
// control through its IUnknown, IDispatch and IOleObject; Activate attaches the site, initialises
// the state and runs a verb, and tests that need no window skip it. Property values pass through
// IDispatch and are compared as a Values record. The stream tests load what one control saved, or
// an edited copy of it, into a second control, so a result cannot come from the first one's
// memory.
struct Values {
  std::wstring caption;
  long count;
  long sound;
  long limit;
  bool operator==(const Values&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Values. Without it a failed comparison would print the raw bytes of the record.
void PrintTo(const Values& v, std::ostream* out) {
  *out << ::testing::PrintToString(v.caption) << ", " << v.count << ", " << v.sound << ", "
       << v.limit;
}

Values Read(IDispatch& control) {
  return {GetText(control, L"Caption"), GetNumber(control, L"Count"), GetNumber(control, L"Sound"),
          GetNumber(control, L"Limit")};
}

// Sound is -1 because a true VARIANT_BOOL reads as -1 when taken as a number; false reads as 0.
const Values kDefaults{L"VERIFY", 7, -1, -100000};

class Container : public ::testing::Test {
 protected:
  // The control is left uninitialised here: no InitNew and no Load, so that a test can choose how
  // its state begins.
  void SetUp() override {
    object_ = CreateFromModule(CLSID_TestControl);
    ASSERT_TRUE(object_);
    ASSERT_EQ(object_.As(dispatch_), S_OK);
    ASSERT_EQ(object_.As(ole_), S_OK);
  }
  // Runs even when SetUp stopped early, hence the check of ole_. Activate gives the site a pointer
  // to the control and the control a pointer to the site; detaching the site breaks that circle of
  // references.
  void TearDown() override {
    if (ole_) {
      ole_->Close(OLECLOSE_NOSAVE);
      ole_->SetClientSite(nullptr);
    }
  }
  // The result of the query is dropped, so a test that is about the presence of an interface has
  // to check the pointer itself.
  template <typename Interface>
  com::ComPtr<Interface> As() {
    com::ComPtr<Interface> result;
    object_.As(result);
    return result;
  }
  IDispatch& control() { return *dispatch_.get(); }
  // Sets the site and activates in place in the host window.
  void Activate(TestSite& site, LONG verb = OLEIVERB_INPLACEACTIVATE) {
    // The order matters: without a client site DoVerb ends in E_UNEXPECTED, as
    // AControlWithoutASiteCountsAsInUserMode shows, and InitNew gives the control its defaults
    // before its window appears.
    ASSERT_EQ(ole_->SetClientSite(&site), S_OK);
    ASSERT_EQ(As<IPersistStreamInit>()->InitNew(), S_OK);
    // The site gets the in-place object before the verb runs, because it is the interface through
    // which a container hands a control its rectangles.
    site.object = As<IOleInPlaceObject>();
    ASSERT_EQ(ole_->DoVerb(verb, nullptr, &site, 0, host_.get(), &site.position), S_OK);
  }
  // The control reports its window as a 32-bit number. Window handles have only 32 significant
  // bits, so widening through LONG_PTR gives back the same handle in a 64-bit process.
  HWND ControlWindow() {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(GetNumber(control(), L"Window")));
  }

  // Declared first and so destroyed last: the parent window outlives the interface pointers below
  // it.
  HostWindow host_;
  com::ComPtr<IUnknown> object_;
  com::ComPtr<IDispatch> dispatch_;
  com::ComPtr<IOleObject> ole_;
};

// GetWindowRect answers in screen coordinates, while the site's rectangles are relative to the
// host window's client area. Mapping two points converts both corners of the rectangle in one
// call.
RECT WindowRectInParent(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// RECT has no comparison of its own. GoogleTest's templates would look for one in the global
// namespace, where RECT lives, and miss this one; that is why the tests write EXPECT_TRUE(a == b)
// and not EXPECT_EQ.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Container, InPlaceActivationMakesAChildOfTheSiteWindowThatFollowsItsRectangles) {
  const com::ComPtr<TestSite> site = com::MakeObject<TestSite>(host_.get());
  Activate(*site.get());
  EXPECT_TRUE(site->inPlaceActive);
  EXPECT_FALSE(site->uiActive);
  const HWND window = ControlWindow();
  ASSERT_TRUE(::IsWindow(window));
  EXPECT_EQ(::GetParent(window), host_.get());
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_TRUE(WindowRectInParent(window) == site->position);

  // Both the position and the clip rectangle are moved, so the window is not clipped. The new size
  // is 230 - 30 = 200 by 140 - 40 = 100 pixels.
  const RECT moved{30, 40, 230, 140};
  ASSERT_EQ(As<IOleInPlaceObject>()->SetObjectRects(&moved, &moved), S_OK);
  EXPECT_TRUE(WindowRectInParent(window) == moved);
  SIZEL extent{};
  ASSERT_EQ(ole_->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  // At 96 pixels to the inch, 200 pixels are 200 * 2540 / 96 = 5291 units of 0.01 mm. One pixel is
  // about 26 units, so the tolerance of 30 allows for a rounding error of one pixel.
  EXPECT_NEAR(extent.cx, 200 * 2540 / 96, 30);  // HIMETRIC of 200 pixels

  // A second verb on a control that is already in-place active only raises it to UI-active; the
  // window reported afterwards must still be the first one.
  ASSERT_EQ(ole_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site.get(), 0, host_.get(), &moved), S_OK);
  EXPECT_TRUE(site->uiActive);
  HWND reported = nullptr;
  EXPECT_EQ(As<IOleInPlaceObject>()->GetWindow(&reported), S_OK);
  EXPECT_EQ(reported, window);

  // Setting a property marks the control as modified, which is what makes OLECLOSE_SAVEIFDIRTY ask
  // the site to save. The same Close must also destroy the window and take the site back through
  // both deactivations.
  ASSERT_EQ(PutText(control(), L"Caption", L"changed"), S_OK);
  ASSERT_EQ(ole_->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(site->inPlaceActive);
  EXPECT_FALSE(site->uiActive);
  EXPECT_EQ(site->saveRequests, 1);  // it was modified
}

TEST_F(Container, KeysOfTheActiveControlDriveTheDialogManagerOfItsPanel) {
  const com::ComPtr<TestSite> site = com::MakeObject<TestSite>(host_.get());
  Activate(*site.get(), OLEIVERB_UIACTIVATE);
  // The panel with the fields is a child of the control's own window, so the dialog items are
  // looked up there and not in the control's window.
  const HWND panel = ::GetWindow(ControlWindow(), GW_CHILD);
  ASSERT_TRUE(::IsWindow(panel));
  const HWND count = ::GetDlgItem(panel, IDC_PAGE_COUNT);
  ::SetFocus(count);
  ASSERT_EQ(::GetFocus(), count);
  const com::ComPtr<IOleInPlaceActiveObject> active = As<IOleInPlaceActiveObject>();
  // The messages are built by hand and passed straight to the control, as a container's message
  // loop would offer them before dispatching. S_OK means the control used the key, so the focus
  // must already have moved when the call returns.
  MSG tab{count, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_EQ(active->TranslateAccelerator(&tab), S_OK);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(panel, IDC_PAGE_SOUND));
  // S_FALSE leaves a message to the container: here a Tab meant for a window outside the panel,
  // and below a mouse click, which is no key at all.
  MSG outside{host_.get(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_EQ(active->TranslateAccelerator(&outside), S_FALSE);
  MSG click{count, WM_LBUTTONDOWN, 0, 0, 0, {}};
  EXPECT_EQ(active->TranslateAccelerator(&click), S_FALSE);
}

TEST_F(Container, ParamValuesAreCoercedAndAnythingUnusableTakesTheDefault) {
  struct Case {
    std::map<std::wstring, std::wstring> params;
    Values expected;
  };
  // An absent value takes its default, and one bad value does not spoil the others. Count is 16
  // bits wide, so 70000 falls back to 7, while the 32-bit Limit accepts 70000 and even the lowest
  // long. That number is written as -2147483647 - 1 because 2147483648 does not fit a long before
  // the minus is applied. The words "twelve" and the empty text are no numbers, but "False" is a
  // Boolean and gives 0.
  const Case cases[] = {
      {{}, kDefaults},
      {{{L"Caption", L"Register"}, {L"Count", L"12"}, {L"Sound", L"0"}, {L"Limit", L"70000"}},
       {L"Register", 12, 0, 70000}},
      {{{L"Count", L"70000"}, {L"Limit", L"-2147483648"}}, {L"VERIFY", 7, -1, -2147483647 - 1}},
      {{{L"Count", L"twelve"}, {L"Sound", L"False"}, {L"Limit", L""}}, {L"VERIFY", 7, 0, -100000}},
  };
  for (const Case& c : cases) {
    // Each case gets a new control, so a value left by the case before cannot pass for a default.
    const com::ComPtr<IUnknown> object = CreateFromModule(CLSID_TestControl);
    com::ComPtr<IPersistPropertyBag> persist;
    ASSERT_EQ(object.As(persist), S_OK);
    const com::ComPtr<ParamBag> bag = com::MakeObject<ParamBag>(c.params);
    ASSERT_EQ(persist->Load(bag.get(), nullptr), S_OK);
    com::ComPtr<IDispatch> dispatch;
    object.As(dispatch);
    EXPECT_EQ(Read(*dispatch.get()), c.expected);
    com::ComPtr<IPersistStreamInit> stream;
    object.As(stream);
    // Taking values from the page's parameters is loading, not editing, so the control must not
    // ask to be saved afterwards.
    EXPECT_EQ(stream->IsDirty(), S_FALSE);
  }
}

TEST_F(Container, PropertyBagSaveWritesEveryPropertyWithItsType) {
  ASSERT_EQ(As<IPersistPropertyBag>()->InitNew(), S_OK);
  PutNumber(control(), L"Count", 42);
  const com::ComPtr<ParamBag> bag = com::MakeObject<ParamBag>();
  // The first TRUE clears the modified mark and the second asks for all properties. That is why
  // the three that still hold their defaults are expected in the bag next to the changed Count.
  ASSERT_EQ(As<IPersistPropertyBag>()->Save(bag.get(), TRUE, TRUE), S_OK);
  const std::map<std::wstring, std::pair<VARTYPE, std::wstring>> expected = {
      {L"Caption", {VT_BSTR, L"VERIFY"}},
      {L"Count", {VT_I2, L"42"}},
      {L"Sound", {VT_BOOL, L"True"}},
      {L"Limit", {VT_I4, L"-100000"}},
  };
  EXPECT_EQ(bag->written, expected);
}

// The saved stream of a control with `values`, and the size its GetSizeMax announced.
std::vector<unsigned char> SavedStream(IUnknown& object, ULONGLONG& announced) {
  com::ComPtr<IPersistStreamInit> persist;
  object.QueryInterface(IID_IPersistStreamInit, persist.put_void());
  ULARGE_INTEGER size{};
  persist->GetSizeMax(&size);
  announced = size.QuadPart;
  com::ComPtr<IStream> stream;
  ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  // Passing TRUE clears the control's modified mark, which the round-trip test checks right after
  // this call.
  EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
  STATSTG stat{};
  // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  // Save leaves the stream's position behind the last byte written, so the stream is rewound
  // before it is read back.
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  return bytes;
}

// Loads `bytes` into a control; `consumed` is where its load left the stream.
HRESULT LoadStream(IUnknown& object, const std::vector<unsigned char>& bytes,
                   ULONGLONG* consumed = nullptr) {
  com::ComPtr<IStream> stream;
  ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  com::ComPtr<IPersistStreamInit> persist;
  object.QueryInterface(IID_IPersistStreamInit, persist.put_void());
  // The result is returned and not asserted, since the tests also pass streams that must fail to
  // load.
  const HRESULT hr = persist->Load(stream.get());
  ULARGE_INTEGER position{};
  // Moving by zero from the current position changes nothing and reports where Load stopped.
  stream->Seek(start, STREAM_SEEK_CUR, &position);
  if (consumed) *consumed = position.QuadPart;
  return hr;
}

TEST_F(Container, StreamRoundTripKeepsEveryValueAndADamagedStreamChangesNothing) {
  ASSERT_EQ(As<IPersistStreamInit>()->InitNew(), S_OK);
  // Values at the edges: text outside the Latin alphabet, a negative 16-bit number, false, and the
  // largest 32-bit number.
  const Values saved{L"\u6307\u7eb9 text", -3, 0, 2147483647};
  PutText(control(), L"Caption", saved.caption.c_str());
  PutNumber(control(), L"Count", saved.count);
  PutNumber(control(), L"Sound", saved.sound);
  PutNumber(control(), L"Limit", saved.limit);
  EXPECT_EQ(As<IPersistStreamInit>()->IsDirty(), S_OK);
  ULONGLONG announced = 0;
  const std::vector<unsigned char> bytes = SavedStream(*object_.get(), announced);
  EXPECT_EQ(As<IPersistStreamInit>()->IsDirty(), S_FALSE);
  // The announced size has to be exact, not just an upper bound, although the method's name would
  // allow one.
  EXPECT_EQ(announced, bytes.size());

  const com::ComPtr<IUnknown> copy = CreateFromModule(CLSID_TestControl);
  ULONGLONG consumed = 0;
  ASSERT_EQ(LoadStream(*copy.get(), bytes, &consumed), S_OK);
  com::ComPtr<IDispatch> copied;
  copy.As(copied);
  EXPECT_EQ(Read(*copied.get()), saved);
  EXPECT_EQ(consumed, bytes.size());

  // Every shorter stream, another major version and a wrong value type are refused whole.
  std::vector<std::vector<unsigned char>> damaged;
  // Cuts the stream at each length from 0 to one byte short of complete, so a cut inside the
  // header, a type, a length or a value is tried in turn.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  }
  damaged.push_back(bytes);
  damaged.back()[0] = 2;
  damaged.push_back(bytes);
  damaged.back()[8] = VT_I4;  // the first value's type
  const com::ComPtr<IUnknown> target = CreateFromModule(CLSID_TestControl);
  com::ComPtr<IDispatch> targetDispatch;
  target.As(targetDispatch);
  com::ComPtr<IPersistStreamInit> targetPersist;
  target.As(targetPersist);
  // The target holds the defaults, none of which equals the saved values, so even one value taken
  // over from a damaged stream before the failure shows up in the comparison.
  targetPersist->InitNew();
  for (const auto& stream : damaged) {
    EXPECT_TRUE(FAILED(LoadStream(*target.get(), stream))) << stream.size() << " bytes";
    EXPECT_EQ(Read(*targetDispatch.get()), kDefaults) << stream.size() << " bytes";
  }
}

TEST_F(Container, AStreamOfALongerTableIsReadPastAndOneOfAShorterTableKeepsDefaults) {
  ULONGLONG announced = 0;
  As<IPersistStreamInit>()->InitNew();
  PutText(control(), L"Caption", L"x");
  PutNumber(control(), L"Limit", 5);
  std::vector<unsigned char> longer = SavedStream(*object_.get(), announced);
  // Byte 4 is the low byte of the number of values, normally 4. The four bytes appended are one
  // more entry: a two-byte type, VT_I2, and the two-byte value 9, low byte first. The control has
  // no property for it but must still read past it, so that data stored behind it in the same
  // stream would be found.
  longer[4] = 5;  // one more value: a 16-bit number
  longer.insert(longer.end(), {VT_I2, 0, 9, 0});
  std::vector<unsigned char> shorter = SavedStream(*object_.get(), announced);
  shorter[4] = 1;  // the caption alone

  const com::ComPtr<IUnknown> target = CreateFromModule(CLSID_TestControl);
  com::ComPtr<IDispatch> dispatch;
  target.As(dispatch);
  ULONGLONG consumed = 0;
  ASSERT_EQ(LoadStream(*target.get(), longer, &consumed), S_OK);
  EXPECT_EQ(consumed, longer.size());
  EXPECT_EQ(Read(*dispatch.get()), (Values{L"x", 7, -1, 5}));
  // Loaded into the same target, whose Limit is 5 from the stream before. The expected -100000
  // shows that a value the stream lacks is reset to its default and does not keep what the control
  // held.
  ASSERT_EQ(LoadStream(*target.get(), shorter), S_OK);
  EXPECT_EQ(Read(*dispatch.get()), (Values{L"x", 7, -1, -100000}));
}

// The colour the control's view draws at its centre.
COLORREF DrawnColour(IUnknown& object) {
  com::ComPtr<IViewObject2> view;
  object.QueryInterface(IID_IViewObject2, view.put_void());
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  // The bitmap is made for the screen's DC, because a new memory DC holds a monochrome bitmap and
  // one compatible with it would lose the colours.
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 40);
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ old = ::SelectObject(dc, bitmap);
  const RECTL bounds{0, 0, 40, 40};
  // Stays in place when Draw fails and equals no colour that RGB can build, so the caller's
  // comparison fails as well.
  COLORREF colour = CLR_INVALID;
  if (view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr,
                 0) == S_OK) {
    colour = ::GetPixel(dc, 20, 20);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return colour;
}

// A container's view sink: counts the control's requests to be redrawn.
class ViewSink final : public com::ComObject<IAdviseSink> {
 public:
  int viewChanges = 0;
  void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  void STDMETHODCALLTYPE OnViewChange(DWORD aspect, LONG) override {
    if (aspect == DVASPECT_CONTENT) ++viewChanges;
  }
  void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
  void STDMETHODCALLTYPE OnSave() override {}
  void STDMETHODCALLTYPE OnClose() override {}
};

TEST_F(Container, DesignModeFollowsTheAmbientUserModeAndItsChangeNotification) {
  const com::ComPtr<TestSite> site = com::MakeObject<TestSite>(host_.get());
  // Set before Activate, so the control finds design mode from its first look at the site.
  site->userMode = false;
  Activate(*site.get());
  const com::ComPtr<ViewSink> view = com::MakeObject<ViewSink>();
  // Advised only after activation, so redraws caused by activating do not enter the counts checked
  // below.
  ASSERT_EQ(As<IViewObject2>()->SetAdvise(DVASPECT_CONTENT, 0, view.get()), S_OK);
  EXPECT_EQ(GetNumber(control(), L"UserMode"), 0);
  EXPECT_EQ(DrawnColour(*object_.get()), RGB(200, 0, 0));

  // A design-time resize is asked of the site, which agrees.
  VARIANT width{};
  width.vt = VT_I4;
  width.lVal = 343;
  VARIANT height{};
  height.vt = VT_I4;
  height.lVal = 228;
  ASSERT_EQ(CallMethod(control(), L"Resize", {width, height}), S_OK);
  EXPECT_EQ(view->viewChanges, 1);
  ASSERT_EQ(site->positionRequests.size(), 1u);
  // The top left corner stays at 10, 10 and the size is added: 10 + 343 = 353 and 10 + 228 = 238.
  const RECT expected{10, 10, 353, 238};
  EXPECT_TRUE(site->positionRequests[0] == expected);
  EXPECT_TRUE(WindowRectInParent(ControlWindow()) == expected);

  site->userMode = true;
  com::ComPtr<IOleControl> oleControl = As<IOleControl>();
  // Changing the site's flag alone tells the control nothing; the container has to announce which
  // ambient property changed.
  ASSERT_EQ(oleControl->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE), S_OK);
  EXPECT_EQ(GetNumber(control(), L"AmbientChanges"), 1);
  EXPECT_EQ(view->viewChanges, 2);  // the container redraws it in its new mode
  EXPECT_EQ(GetNumber(control(), L"UserMode"), -1);
  EXPECT_EQ(DrawnColour(*object_.get()), RGB(0, 0, 200));
}

TEST_F(Container, AControlWithoutASiteCountsAsInUserMode) {
  EXPECT_EQ(GetNumber(control(), L"UserMode"), -1);
  EXPECT_EQ(ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, host_.get(), nullptr),
            E_UNEXPECTED);
}

TEST_F(Container, ObjectSafetyAnswersBothOptionsAndRefusesToBeMadeUnsafe) {
  com::ComPtr<IObjectSafety> safety;
  ASSERT_EQ(object_->QueryInterface(IID_IObjectSafety, safety.put_void()), S_OK);
  const DWORD both = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  struct GetCase {
    const IID* iid;
    HRESULT result;
  };
  // Even for an interface the control does not offer, both output values are filled in; only the
  // result differs.
  for (const GetCase& c : {GetCase{&IID_IDispatch, S_OK}, GetCase{&IID_IPersistPropertyBag, S_OK},
                           GetCase{&IID_IClassFactory, E_NOINTERFACE}}) {
    DWORD supported = 0;
    DWORD enabled = 0;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(*c.iid, &supported, &enabled), c.result);
    EXPECT_EQ(supported, both);
    EXPECT_EQ(enabled, both);
  }
  struct SetCase {
    const IID* iid;
    DWORD mask;
    DWORD enabled;
    HRESULT result;
  };
  // The mask names the options to change and the last number their new state. Mask 3 with 1 would
  // switch off option 2, so it fails, whereas mask 0 changes nothing and succeeds. Bit 4 is not an
  // option the control knows.
  const SetCase sets[] = {
      {&IID_IDispatch, 1, 1, S_OK},
      {&IID_IDispatch, 3, 3, S_OK},
      {&IID_IDispatch, 0, 0, S_OK},
      {&IID_IDispatch, 1, 0, E_FAIL},
      {&IID_IDispatch, 3, 1, E_FAIL},
      {&IID_IDispatch, 4, 4, E_FAIL},
      {&IID_IClassFactory, 1, 1, E_NOINTERFACE},
  };
  for (const SetCase& c : sets) {
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, c.mask, c.enabled), c.result)
        << "mask " << c.mask << " enabled " << c.enabled;
  }
}

class CountingSink final : public com::EventSink {
 public:
  CountingSink() noexcept : EventSink(DIID__DTestControlEvents) {}
  int events = 0;

 protected:
  HRESULT OnEvent(DISPID, const DISPPARAMS&) override {
    ++events;
    return S_OK;
  }
};

TEST_F(Container, EventsReachEveryAdvisedSinkExceptWhileTheContainerFreezesThem) {
  com::ComPtr<IConnectionPointContainer> points = As<IConnectionPointContainer>();
  com::ComPtr<IEnumConnectionPoints> enumerator;
  ASSERT_EQ(points->EnumConnectionPoints(enumerator.put()), S_OK);
  com::ComPtr<IConnectionPoint> point;
  ULONG fetched = 0;
  ASSERT_EQ(enumerator->Next(1, point.put(), &fetched), S_OK);
  IID events{};
  ASSERT_EQ(point->GetConnectionInterface(&events), S_OK);
  EXPECT_EQ(events, DIID__DTestControlEvents);
  com::ComPtr<IConnectionPoint> none;
  // The second Next finds nothing and sets the count to 0, which proves that there is exactly one
  // connection point.
  EXPECT_EQ(enumerator->Next(1, none.put(), &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  const com::ComPtr<CountingSink> first = com::MakeObject<CountingSink>();
  const com::ComPtr<CountingSink> second = com::MakeObject<CountingSink>();
  com::AdviseConnection firstConnection;
  com::AdviseConnection secondConnection;
  ASSERT_EQ(firstConnection.Advise(object_.get(), DIID__DTestControlEvents, first.get()), S_OK);
  ASSERT_EQ(secondConnection.Advise(object_.get(), DIID__DTestControlEvents, second.get()), S_OK);
  VARIANT text{};
  text.vt = VT_BSTR;  // a null BSTR reads as empty
  ASSERT_EQ(CallMethod(control(), L"Ring", {text}), S_OK);
  EXPECT_EQ(first->events, 1);
  EXPECT_EQ(second->events, 1);

  const com::ComPtr<IOleControl> oleControl = As<IOleControl>();
  // Freezing is counted: two calls with TRUE need two with FALSE. Events fired meanwhile are
  // dropped and not kept for later, so the two rings during the freeze never arrive and the first
  // ring after it brings the count from 1 to 2, not to 4.
  oleControl->FreezeEvents(TRUE);
  oleControl->FreezeEvents(TRUE);
  CallMethod(control(), L"Ring", {text});
  oleControl->FreezeEvents(FALSE);
  CallMethod(control(), L"Ring", {text});
  EXPECT_EQ(first->events, 1);  // still frozen once
  oleControl->FreezeEvents(FALSE);
  CallMethod(control(), L"Ring", {text});
  EXPECT_EQ(first->events, 2);
  secondConnection.Unadvise();
  CallMethod(control(), L"Ring", {text});
  EXPECT_EQ(first->events, 3);
  EXPECT_EQ(second->events, 2);
}

TEST_F(Container, ThePropertiesVerbShowsThePagesInTheSystemsPropertyFrame) {
  // The frame creates the pages by their registered class.
  ASSERT_EQ(CallModuleExport("DllRegisterServer"), S_OK);
  const com::ComPtr<TestSite> site = com::MakeObject<TestSite>(host_.get());
  Activate(*site.get());
  {
    // The property frame is modal and DoVerb returns only once it is gone, so the closer has to
    // exist before the call.
    ModalCloser closer;
    EXPECT_EQ(ole_->DoVerb(OLEIVERB_PROPERTIES, nullptr, site.get(), 0, host_.get(), nullptr),
              S_OK);
    EXPECT_EQ(closer.closed().size(), 1u);
  }
  EXPECT_EQ(CallModuleExport("DllUnregisterServer"), S_OK);
}

TEST_F(Container, ClassInformationNamesTheCoclassAndItsEvents) {
  const com::ComPtr<IProvideClassInfo2> info = As<IProvideClassInfo2>();
  ASSERT_TRUE(info);
  GUID events{};
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
  EXPECT_EQ(events, DIID__DTestControlEvents);
  com::ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(info->GetClassInfo(coclass.put()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, CLSID_TestControl);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  // The attributes belong to the type information and go back through ReleaseTypeAttr, not through
  // a general free function.
  coclass->ReleaseTypeAttr(attributes);
  DWORD misc = 0;
  ASSERT_EQ(ole_->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 0x20191u);
}

}  // namespace
}  // namespace fp::ole::testing
