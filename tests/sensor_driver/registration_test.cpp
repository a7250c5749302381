// Registration by regsvr32, for the machine and for one user, and its undoing.
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/event_sink.h"
#include "platform/win32/registry.h"
#include "sensor_interface/fpsitflib.h"
#include "sensor_interface/sensor_registry.h"
#include "tests/sensor_driver/driver_test_support.h"
#include "tests/testing/registry_checks.h"

#include <gtest/gtest.h>

namespace fp::test {
namespace {

constexpr wchar_t kClsid[] = L"{75ACC45E-5FE9-4CAC-BEF9-3B863DB1A2AB}";
constexpr wchar_t kAppId[] = L"{94EBB0FD-B6C9-4F6F-A208-DF31F06B2C3D}";
constexpr wchar_t kPlindevLib[] = L"{57FD9683-626D-4D95-AC13-4C98789C2692}";

std::wstring DriverPath() { return ProgramFolder() + L"\\Plindev.dll"; }

bool Regsvr32(const std::wstring& options) {
  return RunProgram(L"regsvr32 /s " + options + L" \"" + DriverPath() + L"\"", 30s) == 0u;
}

std::wstring ClassKey(const std::wstring& below = L"") {
  return std::wstring(L"CLSID\\") + kClsid + (below.empty() ? L"" : L"\\" + below);
}

struct ComEntry {
  std::wstring key;  // below Software\Classes
  const wchar_t* value;
  std::wstring expected;
};

std::vector<ComEntry> ComEntries() {
  return {
      {L"Plindev.PlindevCtrl.1", nullptr, L"PlindevCtrl Class"},
      {L"Plindev.PlindevCtrl.1\\CLSID", nullptr, kClsid},
      {L"Plindev.PlindevCtrl", nullptr, L"PlindevCtrl Class"},
      {L"Plindev.PlindevCtrl\\CLSID", nullptr, kClsid},
      {L"Plindev.PlindevCtrl\\CurVer", nullptr, L"Plindev.PlindevCtrl.1"},
      {ClassKey(), nullptr, L"PlindevCtrl Class"},
      {ClassKey(L"ProgID"), nullptr, L"Plindev.PlindevCtrl.1"},
      {ClassKey(L"VersionIndependentProgID"), nullptr, L"Plindev.PlindevCtrl"},
      {ClassKey(L"InprocServer32"), nullptr, DriverPath()},
      {ClassKey(L"InprocServer32"), L"ThreadingModel", L"Apartment"},
      {ClassKey(L"TypeLib"), nullptr, kPlindevLib},
      {L"AppID\\Plindev.DLL", L"AppID", kAppId},
      {std::wstring(L"AppID\\") + kAppId, nullptr, L"Plindev"},
  };
}

std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const wchar_t* value) {
  win32::UniqueRegKey opened;
  if (win32::OpenKey(root, key, opened) != ERROR_SUCCESS) return std::nullopt;
  return win32::ReadString(opened.get(), value);
}

GUID GuidOf(const wchar_t* text) {
  GUID guid{};
  ::IIDFromString(text, &guid);
  return guid;
}

bool TypeLibraryRegistered(REFGUID library) {
  com::ComPtr<ITypeLib> loaded;
  return SUCCEEDED(::LoadRegTypeLib(library, 1, 0, LOCALE_NEUTRAL, loaded.put()));
}

class RegistrationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { ::CoUninitialize(); }
  // Registered again for whatever runs next.
  void TearDown() override { EXPECT_TRUE(Regsvr32(L"")); }
};

TEST_F(RegistrationTest, RegisterWritesEveryEntryAndUnregisterRemovesThemAgain) {
  ASSERT_TRUE(Regsvr32(L""));
  const HKEY classes = HKEY_LOCAL_MACHINE;
  const std::wstring root = L"Software\\Classes\\";

  const auto sensorKey = sensor::ReadSensorKey(kClsid);
  ASSERT_TRUE(sensorKey);
  const DWORD numbers[] = {256, 288, 0x070E, 0x173F, 0, 1002, 6, 6};
  for (size_t i = 0; i < std::size(numbers); ++i) {
    EXPECT_EQ(sensorKey->numbers[i], numbers[i]) << sensor::kSensorNumberNames[i];
  }
  EXPECT_EQ(sensorKey->product, L"Hask06");
  EXPECT_EQ(sensorKey->deviceClsid, L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
  EXPECT_EQ(sensorKey->devType, std::nullopt);
  EXPECT_EQ(sensorKey->verticalFlip, std::nullopt);
  EXPECT_EQ(sensor::ReadDeviceCodeDriver(6), kClsid);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, std::wstring(sensor::kSensorDeviceCodeRoot) + L"\\6",
                     L"product"),
            L"Hask06");
  for (const ComEntry& entry : ComEntries()) {
    EXPECT_EQ(ReadText(classes, root + entry.key, entry.value), entry.expected) << entry.key;
  }
  EXPECT_TRUE(fp::testing::KeyExists(classes, root + ClassKey(L"Programmable")));
  EXPECT_TRUE(TypeLibraryRegistered(LIBID_FPSItfLib));
  EXPECT_TRUE(TypeLibraryRegistered(GuidOf(kPlindevLib)));
  // What a server does: a sink that knows the event names from the registered FPSItfLib.
  com::ComPtr<ITypeLib> library;
  ASSERT_EQ(::LoadRegTypeLib(LIBID_FPSItfLib, 1, 0, LOCALE_NEUTRAL, library.put()), S_OK);
  com::ComPtr<ITypeInfo> events;
  ASSERT_EQ(library->GetTypeInfoOfGuid(DIID__IFPSensorEvents, events.put()), S_OK);
  class NamedSink final : public com::EventSink {
   public:
    using EventSink::EventSink;

   protected:
    HRESULT OnEvent(DISPID, const DISPPARAMS&) override { return S_OK; }
  };
  auto sink = com::MakeObject<NamedSink>(DIID__IFPSensorEvents, events);
  std::wstring name = L"OriginalImgCallBack";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  EXPECT_EQ(sink->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 2);

  ASSERT_TRUE(Regsvr32(L"/u"));
  EXPECT_FALSE(sensor::ReadSensorKey(kClsid));
  EXPECT_FALSE(sensor::ReadDeviceCodeDriver(6));
  EXPECT_TRUE(fp::testing::KeyExists(HKEY_LOCAL_MACHINE, sensor::kSensorClsidRoot));
  EXPECT_TRUE(fp::testing::KeyExists(HKEY_LOCAL_MACHINE, sensor::kSensorDeviceCodeRoot));
  for (const ComEntry& entry : ComEntries()) {
    EXPECT_FALSE(fp::testing::KeyExists(classes, root + entry.key)) << entry.key;
  }
  EXPECT_FALSE(TypeLibraryRegistered(LIBID_FPSItfLib));
  EXPECT_FALSE(TypeLibraryRegistered(GuidOf(kPlindevLib)));
}

TEST_F(RegistrationTest, PerUserInstallStillWritesTheSensorEntriesForTheMachine) {
  ASSERT_TRUE(Regsvr32(L"/u"));
  ASSERT_TRUE(Regsvr32(L"/n /i:USER"));
  EXPECT_TRUE(fp::testing::KeyExists(HKEY_CURRENT_USER,
                                     L"Software\\Classes\\" + ClassKey(L"InprocServer32")));
  EXPECT_FALSE(fp::testing::KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + ClassKey()));
  EXPECT_TRUE(sensor::ReadSensorKey(kClsid));

  ASSERT_TRUE(Regsvr32(L"/u /n /i:USER"));
  EXPECT_FALSE(fp::testing::KeyExists(HKEY_CURRENT_USER, L"Software\\Classes\\" + ClassKey()));
  EXPECT_FALSE(sensor::ReadSensorKey(kClsid));
}

// When the sensor entries cannot be written, the sensor would never be found: that must show.
TEST_F(RegistrationTest, RegisterFailsWhenTheSensorEntriesCannotBeWritten) {
  ASSERT_TRUE(Regsvr32(L"/u"));
  // A volatile parent refuses the lasting key of device code 6.
  ASSERT_EQ(win32::DeleteTree(HKEY_LOCAL_MACHINE, sensor::kSensorDeviceCodeRoot), ERROR_SUCCESS);
  HKEY parent = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, sensor::kSensorDeviceCodeRoot, 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_READ, nullptr, &parent, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(parent);

  EXPECT_FALSE(Regsvr32(L""));
  EXPECT_FALSE(fp::testing::KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + ClassKey()));
  EXPECT_EQ(win32::DeleteTree(HKEY_LOCAL_MACHINE, sensor::kSensorDeviceCodeRoot), ERROR_SUCCESS);
  EXPECT_EQ(win32::DeleteTree(HKEY_LOCAL_MACHINE,
                              std::wstring(sensor::kSensorClsidRoot) + L"\\" + kClsid),
            ERROR_SUCCESS);
}

}  // namespace
}  // namespace fp::test
