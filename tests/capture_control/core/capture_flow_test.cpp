// Captures through the real dialogs and the registered server, with the test sensor pressed by
// generated fingers: every result form of the core, and the server reading what the core wrote.
#include "capture_control/core/core_codes.h"
#include "capture_control/core/public_class.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "common/base64.h"
#include "common/hex.h"
#include "support/quintrel/package_text.h"
#include "tests/api_server/test_sensor/test_sensor.h"
#include "tests/capture_control/dialogs/dialog_fakes.h"
#include "tests/printgen/print_generator.h"
#include "tests/support/present_device.h"
#include "tests/testing/message_pump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fp::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The registration and the simulated device must name the same interface, so SetUp and TearDown
// both use this one.
const GUID kInterface = {
    0x3d1b7e42, 0x91c4, 0x4b0e, {0xa2, 0x5f, 0x6c, 0x70, 0x13, 0x8e, 0x2a, 0x12}};
const std::string kToken(32, 'k');

// Widens character by character, which is right for ASCII such as the hex texts passed here.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Every file of the folder opens as a 256 x 288 bitmap in the system's image reader and has
// `namePart` in its name; the folder is emptied.
void ExpectReadableImages(const std::wstring& folder, int files, const std::wstring& namePart) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*.BMP").c_str(), &found);
  int seen = 0;
  // A folder that is missing or holds no bitmap leaves `seen` at 0, which the count below reports.
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring path = folder + L"\\" + found.cFileName;
      EXPECT_NE(std::wstring(found.cFileName).find(namePart), std::wstring::npos)
          << std::string(path.begin(), path.end());
      // The system's loader is the judge: it returns null for a file that it cannot read as a
      // bitmap.
      const auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION));
      EXPECT_NE(bitmap, nullptr) << "unreadable";
      BITMAP info{};
      if (bitmap && GetObjectW(bitmap, sizeof info, &info)) {
        EXPECT_EQ(info.bmWidth, 256);
        EXPECT_EQ(info.bmHeight, 288);
      }
      if (bitmap) DeleteObject(bitmap);
      // The folder can be removed just when it is empty, and a file left behind would be counted
      // by the next run.
      DeleteFileW(path.c_str());
      ++seen;
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(seen, files);
  RemoveDirectoryW(folder.c_str());
}

// Prepares the registered test sensor, a core and a server client for each test. The dialogs are
// locals of the tests and hold pointers to these members, so they are gone before the members are
// destroyed.
class CaptureFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(TestSensorRegister(), S_OK);
    // Code 45 and the ids 0x173F and 0x0100 are the ones the test sensor itself answers, so
    // registration and driver agree.
    registration.emplace(fp::testing::MakeRegistration(CLSID_TestSensor, 45, 1, L"TSensor",
                                                       &kInterface, 0x173F, 0x0100));
    ASSERT_TRUE(registration->written());
    ASSERT_TRUE(fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 2, true));
    // The text is a global of the sensor library and outlives a test, so it is set afresh each
    // time.
    TestSensorSetAid(L"FA000000TESTSENSOR");
    control.core = &core;
    ASSERT_EQ(CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                               server.put_void()),
              S_OK);
    SHORT ready = -1;
    ASSERT_EQ(server->InitVerify(&ready), S_OK);  // its own matcher, with no device
    ASSERT_EQ(ready, 0);
  }
  void TearDown() override {
    // COM pointers have to be released before CoUninitialize, which is why this does not wait for
    // the fixture's destructor.
    server.reset();
    fp::testing::SetDevicePresent(kInterface, 0x173F, 0x0100, 2, false);
    registration.reset();
    CoUninitialize();
  }

  // Presses impression `index` of finger `seed` on the sensor.
  static void Press(std::uint64_t seed, int index) {
    const printgen::GreyImage image = printgen::GenerateImpression(seed, index, 256, 288);
    // Returns once the sinks have handled the image, and gives -1 when no capture runs, so callers
    // wait for Capturing first. A failed assertion leaves just this helper, not the calling test.
    ASSERT_EQ(TestSensorFire(2, image.pixels.data(), image.width, image.height, 0), 0);
  }
  static bool Capturing() {
    TestSensorStatus status{};
    TestSensorGetStatus(&status);
    return status.capturing != 0;
  }

  // The verification dialog's next feature, as the host learns of it.
  void CaptureFeature(dialogs::VerifyDlg& dialog, std::uint64_t seed, int index) {
    // The host's counter keeps growing over a test, so a new feature is recognised by the rise
    // from this value and not by a fixed number.
    const int before = host.Count(dialogs::WM_FP_GOT_FEATURE);
    dialog.BeginGather();
    ASSERT_TRUE(Capturing());
    Press(seed, index);
    // The notice reaches the host window as a message, so the wait has to pump messages on this
    // thread.
    ASSERT_TRUE(fp::testing::PumpUntil(
        [&] { return host.Count(dialogs::WM_FP_GOT_FEATURE) > before; }, 10s));
  }
  Bytes StoredFeature(dialogs::VerifyDlg& dialog) {
    // Copies under the dialog's mutex, so that the feature cannot be replaced halfway through.
    const std::lock_guard lock(dialog.m_FeatureMutex);
    const auto data = dialog.m_FeatureInfo.Data();
    return Bytes(data.begin(), data.end());
  }
  short ServerVerify(const std::string& hexTemplateBlock, const std::string& hexFeature) {
    const com::UniqueBstr block(Wide(hexTemplateBlock)), feature(Wide(hexFeature));
    SHORT similarity = 0;
    EXPECT_EQ(server->VerifyWithHexOcxTemplate(block.get(), feature.get(), &similarity), S_OK);
    return similarity;
  }

  // Optional so that it can be made after COM is initialised and undone in TearDown at a fixed
  // point.
  std::optional<fp::testing::ScopedRegistration> registration;
  CPublicClass core;
  dialogs::testing::FakeControl control;
  dialogs::testing::RecordingWindow host;
  com::ComPtr<IFPAPICtrl> server;  // a client of the results, apart from the dialogs' own
};

TEST_F(CaptureFlowTest, AVerificationCaptureComesBackInEveryForm) {
  dialogs::VerifyDlg dialog(&control);
  dialog.m_pCore = &core;
  dialog.m_hHostWnd = host.hwnd();
  core.SetCtrlType(dialogs::VERIFY);
  core.AttachDialogs(nullptr, nullptr, &dialog);
  ASSERT_TRUE(dialog.Create(host.hwnd()));
  ASSERT_EQ(core.InitInstance(kToken), kAccepted);
  // The empty parameter answers with this code and not kAccepted, yet the control receives no
  // error and the captures below work.
  ASSERT_EQ(core.SetOperateParam(""), ERR_VERIFY_FINGERS);
  ASSERT_TRUE(control.errors.empty());
  // The name comes from the registration; the serial number and the AID are the driver's own
  // answers.
  EXPECT_EQ(core.GetDevTyp(), "TSensor");
  EXPECT_EQ(core.GetDevID(), 45);
  EXPECT_EQ(core.GetDevSN(), "TS-0001");
  EXPECT_EQ(core.GetDeviceAID(), "FA000000TESTSENSOR");

  // Each fetched capture is exported too.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"capture_flow_export";
  core.m_export.imgPath = std::string(folder.begin(), folder.end());
  core.m_export.saveType = "V";

  core.SetFPVersion(0);
  core.m_bHexFlg = true;
  CaptureFeature(dialog, 11, 0);
  // Read before the fetch, as the reference for what the core returns.
  const Bytes feature = StoredFeature(dialog);
  ASSERT_GT(feature.size(), 8u);
  const std::string hex = core.GetFingerPrintData();
  EXPECT_EQ(hex, HexEncode(feature));
  // A capture can be fetched once; asking again without a new one gives this code as text.
  EXPECT_EQ(core.GetFingerPrintData(), "-3221");
  // One file for the two fetch calls: the refused one exported nothing.
  ExpectReadableImages(folder, 1, L"-R2-");
  // Switches the export off, so the later fetches leave no files behind.
  core.m_export.saveType = "";

  core.m_bHexFlg = false;
  CaptureFeature(dialog, 11, 1);
  const Bytes second = StoredFeature(dialog);
  const std::string plain = core.GetFingerPrintData();
  Bytes decoded(Base64DecodedRoom(plain.size()));
  // The decoded data is four bytes longer than the feature. The extra bytes are at the end and are
  // cut off before the comparison.
  ASSERT_EQ(Base64DecodeInto(plain, decoded), int(second.size() + 4));
  decoded.resize(second.size() + 4);
  EXPECT_EQ(Bytes(decoded.begin(), decoded.end() - 4), second);

  // Two impressions of one finger match; another finger does not.
  EXPECT_GT(core.Verify(hex, HexEncode(second), 2), 40);
  CaptureFeature(dialog, 99, 0);
  const Bytes other = StoredFeature(dialog);
  // Compares the two scores with each other and sets no fixed limit for a different finger.
  EXPECT_LT(core.Verify(hex, HexEncode(other), 2), core.Verify(hex, HexEncode(second), 2));
  // The last argument goes with the text form: 1 for base64 here, 2 for hex above.
  EXPECT_GT(core.Verify(Base64Encode(feature), Base64Encode(second), 1), 40);

  ASSERT_EQ(core.SetFPPackInfo("user7", 0), kDone);
  core.SetFPVersion(1);
  // Finger 99 was captured above but not fetched, so this first fetch still finds it.
  const std::string pack = core.GetFingerPrintData();  // the feature of finger 99 is still there
  EXPECT_NE(pack.find(";TSensor;W256H288;FA000000TESTSENSOR;TS-0001;"), std::string::npos) << pack;
  // The number before the hex text counts the feature's bytes, which is half the number of its hex
  // digits.
  EXPECT_NE(
      pack.find(";user7;1;VER;R1;0;" + std::to_string(other.size()) + ";" + HexEncode(other) + ";"),
      std::string::npos)
      << pack;

  CaptureFeature(dialog, 11, 2);
  const Bytes third = StoredFeature(dialog);
  const auto items = quintrel::ReadPackageText(core.GetVerData());
  ASSERT_TRUE(items);
  std::string fingerData;
  for (const auto& item : *items)
    if (item.label == "FpDat") fingerData = item.value;
  EXPECT_EQ(fingerData, "R1;0;" + std::to_string(third.size()) + ";" + HexEncode(third) + ";");
  dialog.ReleaseFPAPI();
}

TEST_F(CaptureFlowTest, AnEnrolmentIsReadByTheServerAndVerifiesItsFinger) {
  dialogs::RegDlg dialog(&control);
  dialog.m_pCore = &core;
  dialog.m_ParMsghWnd = host.hwnd();
  core.SetCtrlType(dialogs::REGISTER);
  core.AttachDialogs(nullptr, &dialog, nullptr);
  ASSERT_TRUE(dialog.Create(host.hwnd()));
  ASSERT_EQ(core.InitInstance(kToken), kAccepted);
  ASSERT_EQ(core.SetOperateParam("0000000000"), kAccepted);
  ASSERT_TRUE(dialog.m_bDeviceReady);
  // No template exists yet, and the core says so with a code different from that of an empty
  // verification.
  EXPECT_EQ(core.GetFingerPrintData(), "-326");

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"capture_flow_enrolment";
  core.m_export.imgPath = std::string(folder.begin(), folder.end());
  core.m_export.saveType = "EV";

  // The queue: R1 is selected at once and leaves the queue before the dialog runs.
  ASSERT_EQ(core.SelectFingerToReg("R2R1"), kDone);
  EXPECT_EQ(dialog.m_nCurFinger, 1);
  EXPECT_EQ(core.m_vecRegFingers, std::vector<int>{2});
  for (int press = 0; press < 3; ++press) {
    // The dialog starts the sensor anew between presses, and a press without a running capture
    // would fail.
    ASSERT_TRUE(fp::testing::PumpUntil(Capturing, 5s)) << press;
    Press(21, press);
    // The page picks an enrolled finger meanwhile: the dialog only asks about it.
    if (press == 0) dialog.m_nCurFinger = 3;
  }
  ASSERT_TRUE(
      fp::testing::PumpUntil([&] { return host.Count(dialogs::WM_FP_GOT_TEMPLATE) == 1; }, 10s));
  // The three presses behind the template, named after the finger they were filed under.
  ExpectReadableImages(folder, 3, L"-R1-");

  core.SetFPVersion(0);
  core.m_bHexFlg = true;
  const std::string block = core.GetFingerPrintData();
  ASSERT_GT(block.size(), 10u) << block;
  // ParseOcxTemplate below confirms this reading from the server's side, with one entry, position
  // R1 and type 1.
  EXPECT_EQ(block.substr(0, 6), "010101");  // one entry: R1, a new template
  BSTR positions = nullptr, types = nullptr, data = nullptr;
  SHORT count = 0;
  const com::UniqueBstr text(Wide(block));
  ASSERT_EQ(server->ParseOcxTemplate(text.get(), &positions, &types, &data, &count), S_OK);
  EXPECT_EQ(count, 1);
  // A BSTR may be null for an empty text, and building a wstring from null is undefined.
  EXPECT_EQ(std::wstring(positions ? positions : L""), L"R1");
  EXPECT_EQ(std::wstring(types ? types : L""), L"1");
  // The server allocated the three strings and the caller owns them; SysFreeString accepts null.
  SysFreeString(positions);
  SysFreeString(types);
  SysFreeString(data);

  // The next queued finger.
  EXPECT_TRUE(core.SelectNextFingerToReg());
  EXPECT_EQ(dialog.m_nCurFinger, 2);
  EXPECT_TRUE(core.m_vecRegFingers.empty());
  EXPECT_FALSE(core.SelectNextFingerToReg());

  // The base64 form and the packages carry the same block.
  core.m_bHexFlg = false;
  // Two hex digits make one byte.
  Bytes bytes(block.size() / 2);
  HexDecode(block, bytes);
  EXPECT_EQ(core.GetFingerPrintData(), Base64Encode(bytes));
  core.SetFPVersion(1);
  const std::string pack = core.GetFingerPrintData();
  EXPECT_NE(pack.find(";1;REG;R1;1;"), std::string::npos) << pack;

  // A later impression of the finger against the template the core wrote.
  dialogs::VerifyDlg verifier(&control);
  verifier.m_hHostWnd = host.hwnd();
  dialog.ReleaseFPAPI();  // the sensor goes to the verification dialog, which opens it
  ASSERT_TRUE(verifier.Create(host.hwnd()));
  // Impression 4 was not among the presses 0 to 2 behind the template, so the match is not of an
  // image with itself.
  CaptureFeature(verifier, 21, 4);
  const std::string same = HexEncode(StoredFeature(verifier));
  CaptureFeature(verifier, 77, 4);
  const std::string other = HexEncode(StoredFeature(verifier));
  EXPECT_GT(ServerVerify(block, same), 40);
  // Finger 77 must score below finger 21 against the same template.
  EXPECT_LT(ServerVerify(block, other), ServerVerify(block, same));
  verifier.ReleaseFPAPI();
}

// A page that answers the enrolment dialog's finger notice by asking for the next finger.
class EagerPage final : public dialogs::ICaptureControl {
 public:
  explicit EagerPage(CPublicClass& core) : core_(core) {}
  dialogs::ICaptureCore* Core() const override { return &core_; }
  void FireJSOnError(const std::wstring&, int) override {}
  // Calls back into the core while the core is still inside its own selection call. The finger is
  // recorded before that, so the nested notice finds two entries and does not ask again.
  void FireOnStateChange(int state, int finger) override {
    if (state != 100) return;
    selected.push_back(finger);
    if (selected.size() == 1) core_.SelectNextFingerToReg();
  }
  void FireOnShowMessage(int, const std::wstring&) override {}
  void OnDeviceChange(WPARAM, LPARAM) override {}
  std::vector<int> selected;

 private:
  CPublicClass& core_;
};

TEST_F(CaptureFlowTest, AFingerLeavesTheQueueBeforeTheDialogCanRunScript) {
  EagerPage page(core);
  dialogs::RegDlg dialog(&page);
  dialog.m_pCore = &core;
  dialog.m_ParMsghWnd = host.hwnd();
  core.SetCtrlType(dialogs::REGISTER);
  core.AttachDialogs(nullptr, &dialog, nullptr);
  ASSERT_TRUE(dialog.Create(host.hwnd()));
  ASSERT_EQ(core.InitInstance(kToken), kAccepted);
  ASSERT_EQ(core.SetOperateParam("0000000000"), kAccepted);
  // "R1L1" queues fingers 1 and 6. The page asks for the next one during the notice for R1; if R1
  // were still queued then, it would be selected a second time.
  ASSERT_EQ(core.SelectFingerToReg("R1L1"), kDone);
  EXPECT_EQ(page.selected, (std::vector<int>{1, 6}));  // each finger once
  EXPECT_TRUE(core.m_vecRegFingers.empty());
  // The nested selection is the later one, so its finger must remain current after the outer call
  // has returned.
  EXPECT_EQ(dialog.m_nCurFinger, 6);
  dialog.ReleaseFPAPI();
}

}  // namespace
}  // namespace fp::core
