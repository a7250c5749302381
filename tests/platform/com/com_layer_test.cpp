/*
 * Exercises the COM support layer inside one process: object identity and lifetime, class
 * factories, connection points and per-user registration. Source fires events through its single
 * connection point, and Sink appends what arrives to a log that the test then reads, so the log's
 * order and size show who was called and when. RaisingSink stands in for a listener that fails.
 * The lifetime tests watch the module-wide ModuleInUse, so they must drop their references before
 * they expect it to be false.
 */
#include "platform/com/class_factory.h"
#include "platform/com/connection_point.h"
#include "platform/com/event_sink.h"
#include "platform/com/object.h"
#include "platform/com/registration.h"
#include "platform/win32/registry.h"
#include "tests/testing/registry_checks.h"

#include <gtest/gtest.h>

#include <olectl.h>

#include <array>
#include <functional>
#include <vector>

namespace fp::com {
namespace {

// An event interface of no product.
constexpr IID kTestEvents = {
    0x3f0e9a51, 0x7c2d, 0x4b8e, {0x91, 0x0a, 0x6d, 0x25, 0xe4, 0x13, 0x8c, 0x77}};
constexpr CLSID kTestClass = {
    0x6a4d2e10, 0x93b1, 0x4f05, {0xb2, 0x7e, 0x18, 0xc9, 0x5a, 0x60, 0x3d, 0x41}};

// An event source with one connection point.
class Source final : public ComObject<IConnectionPointContainer, ISupportErrorInfo> {
 public:
  Source() : events_(*this, kTestEvents) {}
  // Clears the point while the container it was built on is still whole; events_ itself is
  // destroyed only after this body.
  ~Source() override { events_.Clear(); }

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    ConnectionPoint* const all[] = {&events_};
    return EnumConnectionPointsOf(all, points);
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    ConnectionPoint* const points[] = {&events_};
    return FindConnectionPointIn(points, iid, point);
  }
  // S_FALSE says that no interface here offers rich error information. The interface gives the
  // object a second base through which the identity test can ask for IUnknown.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }

  HRESULT Fire(DISPID id, long first, short second) {
    const auto arguments = Arguments(first, second);
    return events_.Fire(id, arguments);
  }
  HRESULT FirePastFaults(DISPID id, long first, short second) {
    const auto arguments = Arguments(first, second);
    return events_.FirePastFaults(id, arguments);
  }

 private:
  // Listed in declaration order, although DISPPARAMS carries arguments last first: element 0 here
  // has to be what Sink gets from EventArgument(params, 0).
  static std::array<VARIANT, 2> Arguments(long first, short second) {
    std::array<VARIANT, 2> arguments{};
    arguments[0].vt = VT_I4;
    arguments[0].lVal = first;
    arguments[1].vt = VT_I2;
    arguments[1].iVal = second;
    return arguments;
  }

  ConnectionPoint events_;
};

struct Received {
  int sink;
  DISPID id;
  long first;
  short second;
};

// Logs each well-formed event under its own number. The log is held by reference and shared
// between sinks, so it must outlive them.
class Sink final : public EventSink {
 public:
  Sink(int number, std::vector<Received>& log)
      : EventSink(kTestEvents), number_(number), log_(log) {}
  // Runs inside the handler after the event is logged, so a test can change connections while a
  // firing is under way.
  std::function<void()> during;

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& params) override {
    const VARIANT* first = EventArgument(params, 0);
    const VARIANT* second = EventArgument(params, 1);
    // Checking the second argument for null covers the first, which precedes it. An event of the
    // wrong types is refused unlogged, so it shows up as a missing entry.
    if (!second || first->vt != VT_I4 || second->vt != VT_I2) return DISP_E_TYPEMISMATCH;
    log_.push_back({number_, id, first->lVal, second->iVal});
    if (during) during();
    return S_OK;
  }

 private:
  int number_;
  std::vector<Received>& log_;
};

TEST(ComObject, AnswersItsInterfacesWithOneIdentityAndCountsTowardTheModule) {
  // Needs a clean start: an object still alive from an earlier test would fail here, not at the
  // end.
  ASSERT_FALSE(ModuleInUse());
  {
    ComPtr<Source> source = MakeObject<Source>();
    EXPECT_TRUE(ModuleInUse());
    ComPtr<IUnknown> fromContainer;
    ComPtr<ISupportErrorInfo> errorInfo;
    ComPtr<IUnknown> fromErrorInfo;
    ASSERT_EQ(source->QueryInterface(IID_IUnknown, fromContainer.put_void()), S_OK);
    ASSERT_EQ(source.As(errorInfo), S_OK);
    ASSERT_EQ(errorInfo->QueryInterface(IID_IUnknown, fromErrorInfo.put_void()), S_OK);
    // COM's identity rule: asking any interface of one object for IUnknown gives the same pointer,
    // even from different bases.
    EXPECT_EQ(fromContainer.get(), fromErrorInfo.get());
    ComPtr<IDispatch> none;
    EXPECT_EQ(source.As(none), E_NOINTERFACE);
    // A refused query must leave the pointer null, not stale.
    EXPECT_EQ(none.get(), nullptr);
  }
  EXPECT_FALSE(ModuleInUse());
}

TEST(ClassFactory, CreatesListedClassesAndHoldsTheModuleWhileLocked) {
  const CreatableClass classes[] = {{&kTestClass, &CreateObject<Source>}};
  ComPtr<IClassFactory> factory;
  // IID_IConnectionPoint serves here just as a GUID that is not in the class list.
  EXPECT_EQ(GetClassObject(classes, IID_IConnectionPoint, IID_IClassFactory, factory.put_void()),
            CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(GetClassObject(classes, kTestClass, IID_IClassFactory, factory.put_void()), S_OK);
  ComPtr<IConnectionPointContainer> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IConnectionPointContainer, object.put_void()),
            S_OK);
  ComPtr<IUnknown> aggregate;
  // Any non-null outer object asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(object.get(), IID_IUnknown, aggregate.put_void()),
            CLASS_E_NOAGGREGATION);
  // Released before the lock is tested, as a living object would keep the module in use by itself.
  object.reset();
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory.reset();
  EXPECT_TRUE(ModuleInUse());
  // The factory is gone; the lock alone keeps the module.
  ASSERT_EQ(GetClassObject(classes, kTestClass, IID_IClassFactory, factory.put_void()), S_OK);
  // Unlocking through a second factory works because the lock counts for the module, not for the
  // factory that took it.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory.reset();
  EXPECT_FALSE(ModuleInUse());
}

TEST(ConnectionPoint, FiresInAdviseOrderWithArgumentsInDeclarationOrder) {
  ComPtr<Source> source = MakeObject<Source>();
  std::vector<Received> log;
  auto first = MakeObject<Sink>(1, log);
  auto second = MakeObject<Sink>(2, log);
  // Declared after the source and the sinks, so the connections are destroyed before the objects
  // they join.
  AdviseConnection firstConnection;
  AdviseConnection secondConnection;
  ASSERT_EQ(firstConnection.Advise(source->Identity(), kTestEvents, first.get()), S_OK);
  ASSERT_EQ(secondConnection.Advise(source->Identity(), kTestEvents, second.get()), S_OK);
  // The first sink unadvises itself from inside its handler: it still completes this event.
  first->during = [&] { EXPECT_EQ(firstConnection.Unadvise(), S_OK); };

  // Event 7 reaches sink 1, which logs it and disconnects, and then sink 2. Event 8 finds sink 2
  // alone, which makes three entries in all.
  EXPECT_EQ(source->Fire(7, 100000, 12), S_OK);
  EXPECT_EQ(source->Fire(8, -5, -6), S_OK);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].sink, 1);
  EXPECT_EQ(log[0].first, 100000);
  EXPECT_EQ(log[0].second, 12);
  EXPECT_EQ(log[1].sink, 2);
  EXPECT_EQ(log[1].id, 7);
  EXPECT_EQ(log[2].sink, 2);
  EXPECT_EQ(log[2].id, 8);
  EXPECT_EQ(log[2].first, -5);

  {
    // The first sink still carries its disconnecting handler, but nothing fires while this
    // connection lives, so the handler does not run again.
    AdviseConnection scoped;
    ASSERT_EQ(scoped.Advise(source->Identity(), kTestEvents, first.get()), S_OK);
  }  // unadvised here
  log.clear();
  source->Fire(9, 0, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sink, 2);
}

// A sink whose Invoke raises a structured exception, as a faulty script host might.
class RaisingSink final : public ComObject<IDispatch> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // With flags of 0 the exception is continuable, so the return below is reached only if some
    // handler resumes execution here.
    RaiseException(0xE0000001, 0, 0, nullptr);
    return S_OK;
  }

 protected:
  // Answers the event interface with the IDispatch pointer, as a dispatch interface has no vtable
  // of its own. Without this, Advise would refuse the sink as it refuses notASink below.
  void* FindOtherInterface(REFIID iid) noexcept override {
    return iid == kTestEvents ? static_cast<IDispatch*>(this) : nullptr;
  }
};

TEST(ConnectionPoint, FiringPastFaultsReachesTheSinksAfterOneThatRaises) {
  ComPtr<Source> source = MakeObject<Source>();
  std::vector<Received> log;
  auto raising = MakeObject<RaisingSink>();
  auto healthy = MakeObject<Sink>(2, log);
  AdviseConnection raisingConnection;
  AdviseConnection healthyConnection;
  // The raising sink is connected first, so the healthy one is reached only if firing carries on
  // past the fault.
  ASSERT_EQ(raisingConnection.Advise(source->Identity(), kTestEvents, raising.get()), S_OK);
  ASSERT_EQ(healthyConnection.Advise(source->Identity(), kTestEvents, healthy.get()), S_OK);
  EXPECT_EQ(source->FirePastFaults(11, 7, 8), S_OK);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sink, 2);
  EXPECT_EQ(log[0].id, 11);
  // With one sink of two answering, the firing above still gave S_OK. Once only the raising sink
  // is left, the same call must report a failure.
  healthyConnection.Unadvise();
  EXPECT_TRUE(FAILED(source->FirePastFaults(11, 7, 8)));
}

TEST(ConnectionPoint, RefusesWhatItCannotConnect) {
  ComPtr<Source> source = MakeObject<Source>();
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(source->FindConnectionPoint(kTestEvents, point.put()), S_OK);
  EXPECT_EQ(source->FindConnectionPoint(IID_IDispatch, point.put()), CONNECT_E_NOCONNECTION);
  // The refused lookup was given the same pointer, so the point is fetched again before it is
  // used.
  ASSERT_EQ(source->FindConnectionPoint(kTestEvents, point.put()), S_OK);
  // A non-zero start shows that a refused Advise sets the cookie to 0 itself.
  DWORD cookie = 99;
  // A sink without the event interface.
  ComPtr<Source> notASink = MakeObject<Source>();
  EXPECT_EQ(point->Advise(notASink->Identity(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);
  IID iid{};
  EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_TRUE(iid == kTestEvents);
}

TEST(ConnectionPoint, EnumeratesPointsAndConnections) {
  ComPtr<Source> source = MakeObject<Source>();
  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(source->EnumConnectionPoints(points.put()), S_OK);
  IConnectionPoint* fetched[2] = {};
  ULONG count = 0;
  // Two points are asked for and one exists, so the answer is S_FALSE with a count of 1.
  EXPECT_EQ(points->Next(2, fetched, &count), S_FALSE);
  ASSERT_EQ(count, 1u);
  // Next hands out a reference with the raw pointer; Adopt takes that one over, so it is released
  // exactly once.
  const ComPtr<IConnectionPoint> point = ComPtr<IConnectionPoint>::Adopt(fetched[0]);

  std::vector<Received> log;
  auto first = MakeObject<Sink>(1, log);
  auto second = MakeObject<Sink>(2, log);
  DWORD cookies[2] = {};
  ASSERT_EQ(point->Advise(first->Identity(), &cookies[0]), S_OK);
  ASSERT_EQ(point->Advise(second->Identity(), &cookies[1]), S_OK);
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
  ASSERT_EQ(point->Unadvise(cookies[0]), S_OK);  // the snapshot keeps both
  CONNECTDATA data[3] = {};
  EXPECT_EQ(connections->Next(3, data, &count), S_FALSE);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(data[0].dwCookie, cookies[0]);
  EXPECT_EQ(data[1].dwCookie, cookies[1]);
  // Each fetched entry carries a reference on its sink that the caller has to release, including
  // the sink already disconnected.
  for (ULONG i = 0; i < count; ++i) data[i].pUnk->Release();
  EXPECT_EQ(connections->Reset(), S_OK);
  EXPECT_EQ(connections->Skip(5), S_FALSE);
  EXPECT_EQ(point->Unadvise(cookies[1]), S_OK);
}

TEST(Registration, PerUserClassEntriesAreWrittenAndRemoved) {
  const ClassRegistration entry = {&kTestClass,       L"Test Class", L"FpComTest.Test.1",
                                   L"FpComTest.Test", L"Apartment",  nullptr,
                                   nullptr,           true};
  // User scope writes below HKEY_CURRENT_USER, so the test needs no administrator rights.
  ASSERT_EQ(RegisterServerClass(entry, L"C:\\test\\test.dll", RegistrationScope::User), S_OK);
  const std::wstring classKey = L"Software\\Classes\\CLSID\\" + GuidText(kTestClass);
  win32::UniqueRegKey key;
  ASSERT_EQ(win32::OpenKey(HKEY_CURRENT_USER, classKey + L"\\InprocServer32", key), ERROR_SUCCESS);
  // A null name reads the key's default value, where COM looks for the server's path.
  EXPECT_EQ(win32::ReadString(key.get(), nullptr), L"C:\\test\\test.dll");
  EXPECT_EQ(win32::ReadString(key.get(), L"ThreadingModel"), L"Apartment");
  // Closed before unregistering, since Windows keeps a deleted key until its last handle is
  // closed.
  key.reset();
  EXPECT_TRUE(fp::testing::KeyExists(HKEY_CURRENT_USER, classKey + L"\\Programmable"));
  EXPECT_FALSE(fp::testing::KeyExists(HKEY_CURRENT_USER, classKey + L"\\TypeLib"));
  EXPECT_TRUE(
      fp::testing::KeyExists(HKEY_CURRENT_USER, L"Software\\Classes\\FpComTest.Test\\CurVer"));

  ASSERT_EQ(UnregisterServerClass(entry, RegistrationScope::User), S_OK);
  EXPECT_FALSE(fp::testing::KeyExists(HKEY_CURRENT_USER, classKey));
  EXPECT_FALSE(fp::testing::KeyExists(HKEY_CURRENT_USER, L"Software\\Classes\\FpComTest.Test.1"));
  EXPECT_EQ(UnregisterServerClass(entry, RegistrationScope::User), S_OK) << "twice is fine";
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(GuidText(kTestClass).size(), 38u);
}

}  // namespace
}  // namespace fp::com
