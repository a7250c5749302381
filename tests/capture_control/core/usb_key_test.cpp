// The page's USB-key operations over the registered server, a test sensor registered under the
// key device's product name (or another), and the simulated keys of palvoren.dll.
#include "capture_control/core/usb_key_operations.h"

#include "capture_control/core/core_codes.h"
#include "capture_control/core/public_class.h"

#include "common/hex.h"
#include "platform/ui/call_out_scope.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/support/present_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fp::core {
namespace {

const GUID kInterface = {
    0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x11}};

const GUID kMissingDriver = {
    0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x1f}};

// Listed after the test sensor, chosen after it.
const GUID kLaterSensor = {
    0xf3d1b7e4, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x1e}};

// The simulator's own functions, from the copy of the library that the test keeps loaded.
struct KeySimulator {
  HMODULE library = LoadLibraryW(L"palvoren.dll");
  template <typename Fn>
  Fn Get(const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  }
  void Erase() const { Get<void(__stdcall*)()>("PalvorenSimErase")(); }
  int LastOpened() const {
    int opens = 0, last = -1;
    Get<void(__stdcall*)(int*, int*)>("PalvorenSimGetOpens")(&opens, &last);
    return last;
  }
  std::optional<std::vector<std::uint8_t>> FPData(int key, const char* user,
                                                  const char* finger) const {
    std::vector<std::uint8_t> data(kUsbKeyFPDataSize);
    using Read = int(__stdcall*)(int, const char*, const char*, unsigned char*);
    if (Get<Read>("PalvorenSimReadFPData")(key, user, finger, data.data()) != 0)
      return std::nullopt;
    return data;
  }
  void SetAuthInfo(int key, int first, int second) const {
    using Set = int(__stdcall*)(int, unsigned char, unsigned char);
    ASSERT_EQ(Get<Set>("PalvorenSimSetAuthInfo")(key, static_cast<unsigned char>(first),
                                                 static_cast<unsigned char>(second)),
              0);
  }
  ~KeySimulator() { FreeLibrary(library); }
};

void SetEnv(const wchar_t* name, const wchar_t* value) { SetEnvironmentVariableW(name, value); }

class UsbKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(TestSensorRegister(), S_OK);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    SetEnv(L"PALVOREN_FOLDER", (std::wstring(temp) + L"usb_key_tests").c_str());
    SetEnv(L"PALVOREN_KEYS", L"2");
    SetEnv(L"PALVOREN_FAIL", nullptr);
    ASSERT_TRUE(keys.library);
    keys.Erase();
    TestSensorSetAid(L"FA000000TESTSENSOR");
  }
  void TearDown() override {
    operations.Release();
    fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 1, false);
    registration.reset();
    CoUninitialize();
  }

  // Registers the test sensor under `product`.
  void Register(const wchar_t* product) {
    auto entry = fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1, product, &kInterface,
                                               0x173F, 0x0100);
    registration.emplace(entry);
    EXPECT_TRUE(registration->written());
    // Plugged in, so that the device enumeration reports it by its name.
    EXPECT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 1, true));
  }
  // Registers the test sensor under `product` and makes a new key object.
  short Start(const wchar_t* product) {
    Register(product);
    return operations.Recreate([this](const std::wstring& text) { warnings.push_back(text); });
  }
  static LONG SensorObjects() {
    TestSensorStatus status{};
    TestSensorGetStatus(&status);
    return status.objects;
  }

  KeySimulator keys;
  std::optional<fp::testing::ScopedRegistration> registration;
  UsbKeyOperations operations;
  std::vector<std::wstring> warnings;
};

TEST_F(UsbKeyTest, WithoutAKeyObjectEveryOperationAnswersNoKeyUnlessItsArgumentFailsFirst) {
  UsbKeyOperations none;
  EXPECT_EQ(none.UsbKey_GetiKeyNum(), ERR_NO_USBKEY);
  EXPECT_EQ(none.UsbKey_OpenCard(), ERR_NO_USBKEY);
  EXPECT_EQ(none.UsbKey_WriteStrategy(std::string(256, 's')), ERR_NO_USBKEY);
  EXPECT_EQ(none.UsbKey_WriteStrategy(std::string(257, 's')), ERR_USBKEY_ARG);
  EXPECT_EQ(none.UsbKey_ReadStrategy(), "-315");
  EXPECT_EQ(none.UsbKey_GetDeviceAuthInfo(), "-315");
  EXPECT_EQ(none.UsbKey_DelFPData("u", "R1"), ERR_NO_USBKEY);
  EXPECT_EQ(none.UsbKey_DelFPData("", "R1"), ERR_USBKEY_ARG);
  EXPECT_EQ(none.UsbKey_DelFPData("u", ""), ERR_USBKEY_ARG);
  EXPECT_EQ(none.UsbKey_WriteFPData("u", "R1", std::string(1537, 'A')), ERR_NO_USBKEY);
  EXPECT_EQ(none.UsbKey_WriteDeviceInfo("x"), ERR_NO_USBKEY);
  EXPECT_EQ(none.UsbKey_WriteDeviceInfo(""), ERR_USBKEY_ARG);
  EXPECT_EQ(none.UsbKey_ReadDeviceInfo(), "-315");
  EXPECT_EQ(none.UsbKey_GetPublicKey(), "-315");
}

TEST_F(UsbKeyTest, InKeyModeTheLastKeyOpensAndKeepsWhatIsWritten) {
  ASSERT_EQ(Start(kUsbKeyDeviceName.data()), kDone);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(operations.UsbKey_GetiKeyNum(), 2);
  EXPECT_EQ(operations.UsbKey_ReadStrategy(), "-2");  // no key open yet
  EXPECT_EQ(operations.UsbKey_WriteFPData("u", "R1", ""), kUsbKeyNotOpen);
  ASSERT_EQ(operations.UsbKey_OpenCard(), kDone);
  EXPECT_EQ(keys.LastOpened(), 1);

  // A strategy that fills the key's buffer comes back whole, without a terminator to stop at.
  const std::string strategy(256, 'S');
  EXPECT_EQ(operations.UsbKey_WriteStrategy(strategy), kDone);
  EXPECT_EQ(operations.UsbKey_ReadStrategy(), strategy);

  EXPECT_EQ(operations.UsbKey_WriteDeviceInfo("anything"), kDone);
  EXPECT_EQ(operations.UsbKey_ReadDeviceInfo(),
            "1.2.3.4;FA2A077;1;456;789;00-00;123;Morvane;Morvane;5.2.1.3");

  keys.SetAuthInfo(1, 200, 7);
  EXPECT_EQ(operations.UsbKey_GetDeviceAuthInfo(), "200;7");

  const std::string publicKey = operations.UsbKey_GetPublicKey();
  EXPECT_EQ(publicKey.size(), 2u * kUsbKeyPublicKeySize);
  EXPECT_TRUE(IsUpperHexText(publicKey));

  // The key outlives the key object and its library.
  ASSERT_EQ(operations.Recreate(), kDone);
  ASSERT_EQ(operations.UsbKey_OpenCard(), kDone);
  EXPECT_EQ(operations.UsbKey_ReadStrategy(), strategy);
  EXPECT_EQ(operations.UsbKey_GetPublicKey(), publicKey);
  SetEnv(L"PALVOREN_KEYS", L"1");
  ASSERT_EQ(operations.Recreate(), kDone);
  ASSERT_EQ(operations.UsbKey_OpenCard(), kDone);
  EXPECT_EQ(keys.LastOpened(), 0);
  EXPECT_NE(operations.UsbKey_GetPublicKey(), publicKey);  // another key
  EXPECT_EQ(operations.UsbKey_ReadStrategy(), "-1");       // which holds no strategy
}

TEST_F(UsbKeyTest, FingerDataReachesTheKeyAsTwoHundredFiftySixDecodedBytes) {
  ASSERT_EQ(Start(kUsbKeyDeviceName.data()), kDone);
  ASSERT_EQ(operations.UsbKey_OpenCard(), kDone);
  std::string hex;
  for (int i = 0; i < 769; ++i) hex += HexEncode(std::vector<std::uint8_t>{std::uint8_t(i)});
  ASSERT_EQ(hex.size(), 1538u);
  EXPECT_EQ(operations.UsbKey_WriteFPData("user", "R1", hex.substr(0, 1537)), ERR_USBKEY_ARG);
  EXPECT_EQ(operations.UsbKey_WriteFPData("user", "R1", hex), kDone);
  std::vector<std::uint8_t> expected(kUsbKeyFPDataSize);
  for (int i = 0; i < kUsbKeyFPDataSize; ++i) expected[std::size_t(i)] = std::uint8_t(i);
  EXPECT_EQ(keys.FPData(1, "user", "r1"), expected);  // the position arrives lower-cased
  EXPECT_FALSE(keys.FPData(1, "user", "R1"));

  // A short and an odd text: the bytes after the decoded ones are zero, a last odd digit is lost.
  EXPECT_EQ(operations.UsbKey_WriteFPData("user", "L2", "0102A"), kDone);
  expected.assign(kUsbKeyFPDataSize, 0);
  expected[0] = 1;
  expected[1] = 2;
  EXPECT_EQ(keys.FPData(1, "user", "l2"), expected);
  EXPECT_EQ(operations.UsbKey_WriteFPData("user", "L3", ""), kDone);
  EXPECT_EQ(keys.FPData(1, "user", "l3"), std::vector<std::uint8_t>(kUsbKeyFPDataSize, 0));

  // Deleting passes the position unchanged.
  EXPECT_EQ(operations.UsbKey_DelFPData("user", "R1"), kUsbKeyFailed);
  EXPECT_EQ(operations.UsbKey_DelFPData("user", "r1"), kDone);
  EXPECT_FALSE(keys.FPData(1, "user", "r1"));
}

TEST_F(UsbKeyTest, KeyFailuresAndAbsentKeysAnswerTheirCodes) {
  ASSERT_EQ(Start(kUsbKeyDeviceName.data()), kDone);
  ASSERT_EQ(operations.UsbKey_OpenCard(), kDone);
  SetEnv(L"PALVOREN_FAIL", L"VQ_Ordimar_WriteStrategy");
  EXPECT_EQ(operations.UsbKey_WriteStrategy("s"), kUsbKeyFailed);
  SetEnv(L"PALVOREN_FAIL", L"VQ_Ordimar_GetDeviceNum");
  EXPECT_EQ(operations.UsbKey_GetiKeyNum(), kUsbKeyFailed);
  SetEnv(L"PALVOREN_FAIL", L"OpenCardByIndex");
  EXPECT_EQ(operations.UsbKey_OpenCard(), kUsbKeyFailed);
  SetEnv(L"PALVOREN_FAIL", L"GetCardCount");
  EXPECT_EQ(operations.UsbKey_OpenCard(), kUsbKeyNotOpen);
  SetEnv(L"PALVOREN_FAIL", nullptr);

  // No key present: nothing is opened, not even at the index -1.
  SetEnv(L"PALVOREN_KEYS", L"0");
  ASSERT_EQ(operations.Recreate(), kDone);
  EXPECT_EQ(operations.UsbKey_GetiKeyNum(), kUsbKeyNotOpen);
  EXPECT_EQ(operations.UsbKey_OpenCard(), kUsbKeyNotOpen);
  EXPECT_EQ(operations.UsbKey_ReadDeviceInfo(), "-2");
}

TEST_F(UsbKeyTest, AnotherDeviceTurnsTheKeyModeOff) {
  ASSERT_EQ(Start(L"TSensor"), kDone);
  SetEnv(L"PALVOREN_FAIL", L"VQ_Ordimar_GetDeviceNum");
  EXPECT_EQ(operations.UsbKey_GetiKeyNum(), 1);  // without asking the library
  SetEnv(L"PALVOREN_FAIL", nullptr);
  EXPECT_EQ(operations.UsbKey_OpenCard(), kDone);
  EXPECT_EQ(keys.LastOpened(), -1);
  EXPECT_EQ(operations.UsbKey_WriteStrategy("s"), kUsbKeyModeOff);
  EXPECT_EQ(operations.UsbKey_ReadStrategy(), "-4");
  EXPECT_EQ(operations.UsbKey_GetDeviceAuthInfo(), "-4");
  EXPECT_EQ(operations.UsbKey_GetPublicKey(), "-4");
  EXPECT_EQ(operations.UsbKey_WriteFPData("u", "R1", "00"), kUsbKeyModeOff);
  EXPECT_EQ(operations.UsbKey_DelFPData("u", "R1"), kUsbKeyModeOff);
  EXPECT_EQ(operations.UsbKey_WriteDeviceInfo("x"), kUsbKeyModeOff);
  // The record comes from the device itself.
  EXPECT_EQ(operations.UsbKey_ReadDeviceInfo(),
            "5.2.1.3;FA00000;1;256;5951;TS-0001;45;Morvane;Morvane;5.2.1.3");
  TestSensorSetAid(L"FA1234");
  ASSERT_EQ(operations.Recreate(), kDone);
  EXPECT_EQ(operations.UsbKey_ReadDeviceInfo(),
            "5.2.1.3;;1;256;5951;TS-0001;45;Morvane;Morvane;5.2.1.3");
}

TEST_F(UsbKeyTest, TheKeyObjectOwnsItsSensorAndAFailedOpenWarnsOnce) {
  ASSERT_EQ(Start(kUsbKeyDeviceName.data()), kDone);
  EXPECT_EQ(SensorObjects(), 1);
  operations.Release();
  EXPECT_EQ(SensorObjects(), 0);

  // The first choice now is a sensor whose driver is not installed.
  fp::testing::ScopedRegistration broken(fp::testing::MakeRegistration(
      kMissingDriver, 46, 0, L"Missing", &kInterface, 0x173F, 0x0101));
  ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0101, 3, true));
  EXPECT_EQ(operations.Recreate([this](const std::wstring& t) { warnings.push_back(t); }),
            ERR_NOT_READY);
  fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0101, 3, false);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind(L"An Error has Occured Error information is:", 0), 0u);
  EXPECT_EQ(SensorObjects(), 0);
  // The failed object is kept; its key functions were never resolved.
  EXPECT_EQ(operations.UsbKey_OpenCard(), kUsbKeyMissingExport);
}

// A warning is a message box, inside which page script may make the key object anew or drop
// it; the object whose call showed the box lives until the front end's call is out.
bool g_keyObjectGone = false;
bool g_goneInsideItsWarning = false;

TEST_F(UsbKeyTest, AKeyObjectDroppedInsideItsOwnWarningLivesUntilTheCallIsOut) {
  fp::testing::ScopedRegistration broken(fp::testing::MakeRegistration(
      kMissingDriver, 46, 0, L"Missing", &kInterface, 0x173F, 0x0101));
  ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0101, 3, true));
  const struct Actions {
    const char* name;
    void (*act)(UsbKeyOperations&);
  } actions[] = {{"dropped", [](UsbKeyOperations& key) { key.Release(); }},
                 {"made anew", [](UsbKeyOperations& key) { key.Recreate([](auto&) {}); }}};
  for (const Actions& action : actions) {
    SCOPED_TRACE(action.name);
    g_keyObjectGone = false;
    g_goneInsideItsWarning = false;
    {
      const ui::CallOutScope frontEndCall;
      UsbKeyOperations* const owner = &operations;
      const auto act = action.act;
      // The warning's only copy goes with the object, and says so.
      EXPECT_EQ(operations.Recreate([sentinel = std::shared_ptr<void>(
                                         nullptr, [](void*) { g_keyObjectGone = true; }),
                                     owner, act](const std::wstring&) {
        act(*owner);
        g_goneInsideItsWarning = g_keyObjectGone;
      }),
                ERR_NOT_READY);
      EXPECT_FALSE(g_goneInsideItsWarning) << "the object went under its own call";
      EXPECT_FALSE(g_keyObjectGone);
    }
    EXPECT_TRUE(g_keyObjectGone) << "the object never went";
  }
  fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0101, 3, false);
}

TEST_F(UsbKeyTest, TheKeyModeFollowsTheOpenedSensorNotTheLastListed) {
  fp::testing::ScopedRegistration other(
      fp::testing::MakeRegistration(kLaterSensor, 47, 9, L"Other", &kInterface, 0x173F, 0x0102));
  ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0102, 4, true));
  EXPECT_EQ(Start(kUsbKeyDeviceName.data()), kDone);
  fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0102, 4, false);
  EXPECT_EQ(operations.UsbKey_GetiKeyNum(), 2);
  EXPECT_EQ(operations.UsbKey_OpenCard(), kDone);
  EXPECT_EQ(keys.LastOpened(), 1);
}

TEST_F(UsbKeyTest, TheCoreKeepsAKeyObjectOnlyInTheKeyMode) {
  Register(kUsbKeyDeviceName.data());
  CPublicClass core;
  EXPECT_EQ(core.UsbKeys().UsbKey_OpenCard(), ERR_NO_USBKEY);
  core.SetCtrlType(USBKEY_DEVICE);
  EXPECT_EQ(core.InitInstance(std::string(32, 't')), ERR_NOT_READY);  // never initialised here
  EXPECT_EQ(core.UsbKeys().UsbKey_OpenCard(), kDone);
  EXPECT_EQ(SensorObjects(), 1);
  EXPECT_EQ(core.SetAgentInfo(""), -401);  // made anew, its sensor with it
  EXPECT_EQ(SensorObjects(), 1);
  EXPECT_EQ(core.UsbKeys().UsbKey_ReadStrategy(), "-2");
  core.SetCtrlType(dialogs::VERIFY);
  EXPECT_EQ(SensorObjects(), 0);
  EXPECT_EQ(core.UsbKeys().UsbKey_OpenCard(), ERR_NO_USBKEY);
}

}  // namespace
}  // namespace fp::core
