#include "api_server/record_forms.h"
#include "api_server/zarvofpapi.h"
#include "common/base64.h"
#include "common/hex.h"
#include "platform/com/com_ptr.h"
#include "platform/com/registration.h"
#include "platform/win32/unique_resource.h"
#include "sample_records.h"
#include "support/sorvaxa/sorvaxa.h"
#include "support/velmora/velmora.h"
#include "tests/support/present_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <optional>
#include <string>

namespace fp::api {
namespace {

using Bytes = std::vector<std::uint8_t>;
using com::ComPtr;
using com::UniqueBstr;

const GUID kDriver = {0x6a0c2f11, 0x3b7d, 0x4e52, {0x8f, 0x10, 0x2d, 0x6b, 0x71, 0x94, 0x00, 0x01}};
const GUID kInterface = {
    0x6a0c2f11, 0x3b7d, 0x4e52, {0x8f, 0x10, 0x2d, 0x6b, 0x71, 0x94, 0x0f, 0x01}};

class FpapiCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                               ctrl.put_void()),
              S_OK);
  }
  void TearDown() override {
    ctrl.reset();
    CoUninitialize();
  }

  short VerifyBytes(const Bytes& a, const Bytes& b) {
    SHORT similarity = 1;
    EXPECT_EQ(ctrl->Verify(const_cast<BYTE*>(a.data()), const_cast<BYTE*>(b.data()), &similarity),
              S_OK);
    return similarity;
  }
  short VerifyTexts(HRESULT (STDMETHODCALLTYPE IFPAPICtrl::*method)(BSTR, BSTR, SHORT*),
                    const std::string& a, const std::string& b) {
    const UniqueBstr first(std::wstring(a.begin(), a.end()));
    const UniqueBstr second(std::wstring(b.begin(), b.end()));
    SHORT similarity = 1;
    EXPECT_EQ((ctrl.get()->*method)(first.get(), second.get(), &similarity), S_OK);
    return similarity;
  }

  ComPtr<IFPAPICtrl> ctrl;
};

TEST_F(FpapiCtrlTest, AFreshObjectAnswersItsDefaults) {
  LONG value = 0;
  ASSERT_EQ(ctrl->GetParameter(0, 2, &value), S_OK);
  EXPECT_EQ(value, 7);
  ASSERT_EQ(ctrl->GetiCurDpiParameter(&value), S_OK);
  EXPECT_EQ(value, 500);
  SHORT code = 0;
  ASSERT_EQ(ctrl->GetDeviceCode(&code), S_OK);
  EXPECT_EQ(code, -1003);
  EXPECT_EQ(ctrl->Open(1), HRESULT(-1005));  // the code itself, not S_OK

  ComPtr<ISupportErrorInfo> errorInfo;
  ASSERT_EQ(ctrl.As(errorInfo), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IFPAPICtrl), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(DIID__IFPAPICtrlEvents), S_FALSE);

  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(ctrl.As(container), S_OK);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(DIID__IFPAPICtrlEvents, point.put()), S_OK);
  // Hosts that bind events by enumeration find the one connection point too.
  ComPtr<IEnumConnectionPoints> all;
  ASSERT_EQ(container->EnumConnectionPoints(all.put()), S_OK);
  ComPtr<IConnectionPoint> listed;
  ULONG fetched = 0;
  ASSERT_EQ(all->Next(1, listed.put(), &fetched), S_OK);
  IID events{};
  EXPECT_EQ(listed->GetConnectionInterface(&events), S_OK);
  EXPECT_EQ(events, DIID__IFPAPICtrlEvents);
  EXPECT_EQ(all->Next(1, listed.put(), &fetched), S_FALSE);

  // The release events of the guarded codes 3 to 99 exist while the library is loaded.
  for (const auto& [name, exists] :
       {std::pair{L"CWJ_KUT11", true}, {L"CWJ_KUT1100011", true}, {L"CWJ_KUT10", false}}) {
    const win32::UniqueHandle event(OpenEventW(SYNCHRONIZE, FALSE, name));
    EXPECT_EQ(static_cast<bool>(event), exists) << name;
  }

  // Served from the embedded type library: scripts reach the methods by name.
  LPOLESTR name = const_cast<LPOLESTR>(L"GetiCurDpiParameter");
  DISPID id = 0;
  ASSERT_EQ(ctrl->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 28);
}

// An outer object that counts the references its aggregated inner object passes on.
struct Outer : IUnknown {
  std::atomic<ULONG> references{1};
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST_F(FpapiCtrlTest, CanBeAggregated) {
  Outer outer;
  ComPtr<IUnknown> inner;
  EXPECT_EQ(CoCreateInstance(CLSID_FPAPICtrl, &outer, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                             inner.put_void()),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_FPAPICtrl, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             inner.put_void()),
            S_OK);
  IFPAPICtrl* face = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IFPAPICtrl, reinterpret_cast<void**>(&face)), S_OK);
  EXPECT_EQ(outer.references, 2u);  // the interface's reference belongs to the outer object
  IUnknown* viaFace = nullptr;
  EXPECT_EQ(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaFace)), E_NOINTERFACE);
  face->Release();
  EXPECT_EQ(outer.references, 1u);
}

TEST_F(FpapiCtrlTest, VerifiesEveryFormOfARecordAlike) {
  SHORT code = 1;
  ASSERT_EQ(ctrl->InitVerify(&code), S_OK);
  ASSERT_EQ(code, 0);
  const Bytes record = testing::PlainRecord(30);
  const short same = VerifyBytes(record, record);
  ASSERT_GE(same, 0);

  Bytes prefixed = {'F', 'A', '0', '1', '2', '3', '4', '5'};
  for (const std::uint8_t b : record) prefixed.push_back(b);
  EXPECT_EQ(VerifyBytes(prefixed, record), same);

  std::string hex = HexEncode(record);
  std::string lower = hex;
  for (char& c : lower) c = char(std::tolower(c));
  EXPECT_EQ(VerifyTexts(&IFPAPICtrl::VerifyWithHexString, hex, " " + lower + "\r\n"), same);
  EXPECT_EQ(VerifyTexts(&IFPAPICtrl::VerifyWithHexString, "", hex), -2024);
  EXPECT_EQ(VerifyTexts(&IFPAPICtrl::VerifyWithBase64String, Base64Encode(record),
                        Base64Encode(prefixed)),
            same);
  EXPECT_EQ(VerifyTexts(&IFPAPICtrl::VerifyWithBase64String, "A*==", Base64Encode(record)), -2023);
  const Bytes shortened(record.begin(), record.end() - 1);
  EXPECT_EQ(VerifyTexts(&IFPAPICtrl::VerifyWithHexString, HexEncode(shortened), hex), -2025);

  // A cipher record made with the object's texts.
  const UniqueBstr key(L"KeyTextOfTheTest0123456789"), iv(L"IvTextOfTheTest1");
  ASSERT_EQ(ctrl->SetEnParameter(key.get(), iv.get()), S_OK);
  struct Texts : RecordCipher {
    std::optional<Bytes> Seal(std::span<const std::uint8_t> plain) const override {
      int room = 0;
      AESEncrypt(plain.data(), int(plain.size()), nullptr, &room, "KeyTextOfTheTest0123456789",
                 "IvTextOfTheTest1");
      Bytes sealed(static_cast<std::size_t>(room));
      AESEncrypt(plain.data(), int(plain.size()), sealed.data(), &room,
                 "KeyTextOfTheTest0123456789", "IvTextOfTheTest1");
      return sealed;
    }
    std::optional<Bytes> Open(std::span<const std::uint8_t>, std::size_t) const override {
      return std::nullopt;
    }
  } sealer;
  const Bytes cipher = *MakeCipherRecord(sealer, 6, record);
  EXPECT_EQ(VerifyBytes(cipher, record), same);
  EXPECT_EQ(VerifyTexts(&IFPAPICtrl::VerifyWithHexString, HexEncode(cipher), HexEncode(cipher)),
            same);
  Bytes altered = cipher;
  altered[40] ^= 1;
  EXPECT_EQ(VerifyBytes(altered, record), -2025);
  Bytes liar = cipher;
  liar[0] = 49;
  liar[1] = 0;
  EXPECT_EQ(VerifyBytes(liar, record), -2025);
  const UniqueBstr otherKey(L"AnotherKeyText");
  ASSERT_EQ(ctrl->SetEnParameter(otherKey.get(), iv.get()), S_OK);
  EXPECT_EQ(VerifyBytes(cipher, record), -2025);
  EXPECT_EQ(ctrl->Verify(nullptr, altered.data(), &code), S_OK);
  EXPECT_EQ(code, -4000);
}

TEST_F(FpapiCtrlTest, ParsesFingerData) {
  const UniqueBstr block(L"010102");
  BSTR positions = nullptr, types = nullptr, data = nullptr;
  SHORT count = 0;
  ASSERT_EQ(ctrl->ParseOcxTemplate(block.get(), &positions, &types, &data, &count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::wstring(positions), L"R1");
  EXPECT_EQ(std::wstring(types), L"2");
  EXPECT_EQ(SysStringLen(data), 0u);
  SysFreeString(positions);
  SysFreeString(types);
  SysFreeString(data);
  const UniqueBstr badCount(L"000102");
  ASSERT_EQ(ctrl->ParseOcxTemplate(badCount.get(), &positions, &types, &data, &count), S_OK);
  EXPECT_EQ(count, -4000);
  SysFreeString(positions);
  SysFreeString(types);
  SysFreeString(data);
}

TEST_F(FpapiCtrlTest, SelectsFromTheRegistrationsAndReadsThemBack) {
  BSTR name = nullptr, classId = nullptr;
  auto entry =
      fp::testing::MakeRegistration(kDriver, 41, 2, L"Untested", &kInterface, 0x173F, 0x0100);
  entry.devType = 200;
  const fp::testing::ScopedRegistration registration(entry);
  ASSERT_TRUE(registration.written());
  // Only this test's sensor, whatever else the machine has registered.
  EXPECT_EQ(ctrl->SetDataByIndex(41, nullptr), HRESULT(-1));
  BSTR list = nullptr;
  ASSERT_EQ(ctrl->GetDeviceList(&list), S_OK);
  EXPECT_EQ(std::wstring(list), L"Untested");
  SysFreeString(list);
  // Selected; the driver class is not a registered server, so creating it fails.
  EXPECT_EQ(ctrl->SelectDevice(&name, &classId, 0), HRESULT(-1003));
  EXPECT_EQ(std::wstring(name), L"Untested");
  SysFreeString(name);

  HMODULE server = GetModuleHandleW(L"ZarvoFPAPI.dll");
  ASSERT_NE(server, nullptr);
  using Export = int(__stdcall*)(SensorInfo*, const wchar_t*);
  const auto enumerate = reinterpret_cast<Export>(
      reinterpret_cast<void*>(GetProcAddress(server, "EnumSensorInfoWithCLSID")));
  ASSERT_NE(enumerate, nullptr);
  const std::wstring text = com::GuidText(kDriver);
  SensorInfo info{};
  EXPECT_EQ(enumerate(&info, text.c_str()), 0);
  EXPECT_EQ(std::wstring(info.clsidText), text);
  EXPECT_EQ(info.clsid, kDriver);
  EXPECT_EQ(info.deviceCode, 41u);
  EXPECT_EQ(info.bootPriority, 2u);
  EXPECT_EQ(enumerate(nullptr, text.c_str()), 0);
  EXPECT_EQ(enumerate(&info, L"{00000000-0000-0000-0000-000000000001}"), -3000);
  EXPECT_EQ(enumerate(&info, nullptr), -3000);

  const UniqueBstr clsid(text);
  SHORT code = 1;
  ASSERT_EQ(ctrl->SelectDeviceWithCLSID(clsid.get(), &code), S_OK);
  EXPECT_EQ(code, 0);
  // Without the filter the list comes from every registration again.
  EXPECT_EQ(ctrl->SetDataByIndex(0, nullptr), HRESULT(-1));
  ASSERT_EQ(ctrl->GetDeviceList(&list), S_OK);
  EXPECT_NE(std::wstring(list).find(L"Untested"), std::wstring::npos);
  SysFreeString(list);
}

std::optional<std::wstring> ClassesText(const std::wstring& key, const wchar_t* value = nullptr) {
  wchar_t text[MAX_PATH] = {};
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), value, RRF_RT_REG_SZ,
                   nullptr, text, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(text);
}

// The entries by which clients find the server: class, ProgIDs, type library and AppID.
void ExpectServerRegistered(HMODULE server, bool registered) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(server, path, MAX_PATH);
  const std::wstring clsid = com::GuidText(CLSID_FPAPICtrl);
  const std::wstring classKey = L"CLSID\\" + clsid;
  const struct {
    std::wstring key;
    const wchar_t* value;
    std::wstring expected;
  } entries[] = {
      {L"ZarvoFPAPI.FPAPICtrl.1", nullptr, L"FPAPICtrl Class"},
      {L"ZarvoFPAPI.FPAPICtrl.1\\CLSID", nullptr, clsid},
      {L"ZarvoFPAPI.FPAPICtrl", nullptr, L"FPAPICtrl Class"},
      {L"ZarvoFPAPI.FPAPICtrl\\CLSID", nullptr, clsid},
      {L"ZarvoFPAPI.FPAPICtrl\\CurVer", nullptr, L"ZarvoFPAPI.FPAPICtrl.1"},
      {classKey, nullptr, L"FPAPICtrl Class"},
      {classKey + L"\\ProgID", nullptr, L"ZarvoFPAPI.FPAPICtrl.1"},
      {classKey + L"\\VersionIndependentProgID", nullptr, L"ZarvoFPAPI.FPAPICtrl"},
      {classKey + L"\\InprocServer32", nullptr, path},
      {classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {classKey + L"\\TypeLib", nullptr, com::GuidText(LIBID_ZarvoFPAPILib)},
  };
  for (const auto& entry : entries) {
    const auto found = ClassesText(entry.key, entry.value);
    if (registered) {
      EXPECT_EQ(found, entry.expected) << entry.key;
    } else {
      EXPECT_EQ(found, std::nullopt) << entry.key;
    }
  }
  HKEY programmable = nullptr;
  const bool hasProgrammable =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                    (L"Software\\Classes\\" + classKey + L"\\Programmable").c_str(), 0, KEY_READ,
                    &programmable) == ERROR_SUCCESS;
  if (programmable) RegCloseKey(programmable);
  EXPECT_EQ(hasProgrammable, registered);
  const auto appId = ClassesText(L"AppID\\ZarvoFPAPI.DLL", L"AppID");
  ASSERT_EQ(appId.has_value(), registered);
  if (appId) {
    EXPECT_EQ(ClassesText(L"AppID\\" + *appId), L"ZarvoFPAPI");
  }
}

// One of the library's registration exports.
using RegistrationEntry = HRESULT(__stdcall*)();
RegistrationEntry ServerEntry(HMODULE server, const char* name) {
  return reinterpret_cast<RegistrationEntry>(reinterpret_cast<void*>(GetProcAddress(server, name)));
}

// Registration takes the installation's texts from the environment and keeps them when it is
// undone; an object made afterwards opens records made with them.
TEST_F(FpapiCtrlTest, RegistrationProvidesTheInstallationTexts) {
  HMODULE server = GetModuleHandleW(L"ZarvoFPAPI.dll");
  ASSERT_NE(server, nullptr);
  const auto entry = [server](const char* name) { return ServerEntry(server, name); };
  const char kKey[] = "InstallationKeyText0123456789abcdefghijklmnopqrstuvwxyz";
  const char kIv[] = "InstallationIv16";
  SetEnvironmentVariableA("ZARVOFPAPI_KEY_TEXT", kKey);
  SetEnvironmentVariableA("ZARVOFPAPI_IV_TEXT", kIv);
  ASSERT_EQ(entry("DllRegisterServer")(), S_OK);
  SetEnvironmentVariableA("ZARVOFPAPI_KEY_TEXT", nullptr);
  SetEnvironmentVariableA("ZARVOFPAPI_IV_TEXT", nullptr);
  ExpectServerRegistered(server, true);
  wchar_t project[32] = {};
  EXPECT_GT(LoadStringW(server, 100, project, 32), 0);
  EXPECT_EQ(std::wstring(project), L"ZarvoFPAPI");
  ASSERT_EQ(entry("DllUnregisterServer")(), S_OK);
  ExpectServerRegistered(server, false);
  ASSERT_EQ(entry("DllRegisterServer")(), S_OK);  // keeps the stored texts
  ExpectServerRegistered(server, true);
  BYTE stored[4096];
  DWORD storedSize = sizeof stored;
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ZARVO\\FPAPI\\Cipher", L"KeyText",
                         RRF_RT_REG_BINARY, nullptr, stored, &storedSize),
            ERROR_SUCCESS);
  EXPECT_EQ(std::search(stored, stored + storedSize, kKey, kKey + 20), stored + storedSize)
      << "the key text is stored protected";

  struct Installation : RecordCipher {
    const char* key;
    const char* iv;
    std::optional<Bytes> Seal(std::span<const std::uint8_t> plain) const override {
      int room = 0;
      AESEncrypt(plain.data(), int(plain.size()), nullptr, &room, key, iv);
      Bytes sealed(static_cast<std::size_t>(room));
      AESEncrypt(plain.data(), int(plain.size()), sealed.data(), &room, key, iv);
      return sealed;
    }
    std::optional<Bytes> Open(std::span<const std::uint8_t>, std::size_t) const override {
      return std::nullopt;
    }
  } installation;
  installation.key = kKey;
  installation.iv = kIv;
  const Bytes record = testing::PlainRecord(30);
  const Bytes cipher = *MakeCipherRecord(installation, 6, record);
  ComPtr<IFPAPICtrl> fresh;
  ASSERT_EQ(CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                             fresh.put_void()),
            S_OK);
  SHORT code = 1, plain = 0, enciphered = 0;
  ASSERT_EQ(fresh->InitVerify(&code), S_OK);
  ASSERT_EQ(
      fresh->Verify(const_cast<BYTE*>(record.data()), const_cast<BYTE*>(record.data()), &plain),
      S_OK);
  ASSERT_EQ(fresh->Verify(const_cast<BYTE*>(cipher.data()), const_cast<BYTE*>(record.data()),
                          &enciphered),
            S_OK);
  EXPECT_GE(plain, 0);
  EXPECT_EQ(enciphered, plain);
}

// Variables at fault fail the registration with a message that names the variable, and change
// nothing: neither the classes nor the stored texts.
TEST_F(FpapiCtrlTest, RegistrationRefusesVariablesAtFault) {
  HMODULE server = GetModuleHandleW(L"ZarvoFPAPI.dll");
  ASSERT_NE(server, nullptr);
  const auto entry = [server](const char* name) { return ServerEntry(server, name); };
  const auto storedKey = [] {
    BYTE stored[4096];
    DWORD size = sizeof stored;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ZARVO\\FPAPI\\Cipher", L"KeyText",
                     RRF_RT_REG_BINARY, nullptr, stored, &size) != ERROR_SUCCESS)
      return Bytes();
    return Bytes(stored, stored + size);
  };
  ASSERT_EQ(entry("DllRegisterServer")(), S_OK);
  const Bytes before = storedKey();
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(entry("DllUnregisterServer")(), S_OK);
  const std::string tooLong(2048, 'k');
  struct Case {
    const char* key;
    const char* iv;
    const wchar_t* named;
  };
  const Case cases[] = {
      {"KeyText0123456789", nullptr, L"ZARVOFPAPI_IV_TEXT"},
      {nullptr, "IvText0123456789", L"ZARVOFPAPI_KEY_TEXT"},
      {tooLong.c_str(), "IvText0123456789", L"ZARVOFPAPI_KEY_TEXT"},
      {"KeyText0123456789", tooLong.c_str(), L"ZARVOFPAPI_IV_TEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.key ? std::strlen(c.key) : 0) << " / " << (c.iv ? std::strlen(c.iv) : 0));
    SetEnvironmentVariableA("ZARVOFPAPI_KEY_TEXT", c.key);
    SetEnvironmentVariableA("ZARVOFPAPI_IV_TEXT", c.iv);
    EXPECT_TRUE(FAILED(entry("DllRegisterServer")()));
    SetEnvironmentVariableA("ZARVOFPAPI_KEY_TEXT", nullptr);
    SetEnvironmentVariableA("ZARVOFPAPI_IV_TEXT", nullptr);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(info->GetDescription(&description), S_OK);
    const std::wstring message(description ? description : L"");
    SysFreeString(description);
    EXPECT_NE(message.find(c.named), std::wstring::npos) << "the message names the variable";
    ExpectServerRegistered(server, false);
    EXPECT_EQ(storedKey(), before);
  }
  ASSERT_EQ(entry("DllRegisterServer")(), S_OK);
  EXPECT_EQ(storedKey(), before);
}

}  // namespace
}  // namespace fp::api
