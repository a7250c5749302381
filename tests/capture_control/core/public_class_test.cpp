// The core over dialog objects whose records the tests fill, as the capture handlers would.
#include "capture_control/core/public_class.h"

#include "capture_control/core/core_codes.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "common/base64.h"
#include "common/hex.h"
#include "support/quintrel/package_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace fp::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

// SetAgentInfo takes its "key: value" lines as hex text.
std::string AgentHex(std::string_view text) {
  return HexEncode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Reads a labelled package into a map. Text that does not parse fails the test and gives an empty
// map, on which a later at() throws.
std::map<std::string, std::string> Labels(const std::string& package) {
  std::map<std::string, std::string> labels;
  const auto items = quintrel::ReadPackageText(package);
  EXPECT_TRUE(items) << package;
  if (items)
    for (const auto& item : *items) labels.emplace(item.label, item.value);
  return labels;
}

// A repeatable byte pattern in which neighbours differ, so that cut or shifted data is noticed.
Bytes Feature(std::size_t size) {
  Bytes feature(size);
  for (std::size_t i = 0; i < size; ++i) feature[i] = std::uint8_t(i * 7 + 1);
  return feature;
}

// Holds one core and one dialog of each kind. Tests pick the mode with Use, write into the
// dialogs' public records in place of a sensor, and then fetch results through the core.
class PublicClassTest : public ::testing::Test {
 protected:
  void Use(int mode) {
    // The mode comes first: setting it drops the dialogs attached for the previous mode.
    core.SetCtrlType(mode);
    const bool popup = mode == dialogs::REGISTER_POPUP || mode == dialogs::VERIFY_POPUP;
    const bool enrol = mode == dialogs::REGISTER_POPUP || mode == dialogs::REGISTER;
    // Enrolment modes get the enrolment dialog and the others the verification dialog; the popup
    // dialog is added only for the two popup modes.
    core.AttachDialogs(popup ? &popupDlg : nullptr, enrol ? &regDlg : nullptr,
                       enrol ? nullptr : &verifyDlg);
  }
  // An open enrolment with R2 newly enrolled (3 bytes) and the enrolled L1 deleted.
  void EnrolR2AndDeleteL1() {
    Use(dialogs::REGISTER);
    ASSERT_EQ(core.InitInstance(std::string(32, 't')), kAccepted);
    // Ten flags from R1 to L5; the sixth marks L1 as already enrolled.
    ASSERT_EQ(core.SetOperateParam("0000010000"), kAccepted);
    regDlg.m_bDeviceReady = true;
    regDlg.m_nImgWidth = 256;
    regDlg.m_nImgHeight = 288;
    regDlg.m_strDevName = "TSensor";
    regDlg.m_strDevSN = "{SN-7}";
    // Index 1 is R2. It was not enrolled before, so its data counts as a new finger.
    ASSERT_TRUE(regDlg.m_FingerInfo[1].Store(Bytes{0xA1, 0xA2, 0xA3}, 1, 30, 3));
    regDlg.m_FingerInfo[5].bEnrolled = 1;  // applied by the window once it is ready
    // Enrolled and changed but without data: this is what a deletion looks like.
    regDlg.m_FingerInfo[5].bChanged = 1;
  }
  // An open verification with a feature of `size` bytes.
  void Capture(std::size_t size) {
    // Stands for a present device that has delivered a feature. A fetch normally consumes it, so
    // tests call this again before the next one.
    verifyDlg.m_bDevicePresent = true;
    verifyDlg.m_bGotFeature = true;
    ASSERT_TRUE(verifyDlg.m_FeatureInfo.Store(Feature(size), 0, 20, 1));
    verifyDlg.m_FeatureInfo.nImgWidth = 256;
    verifyDlg.m_FeatureInfo.nImgHeight = 360;
  }
  void StartVerification() {
    Use(dialogs::VERIFY);
    ASSERT_EQ(core.InitInstance(std::string(32, 't')), kAccepted);
    // Verification takes no finger string and answers this code, but the call still counts as
    // made, which the later fetches need.
    ASSERT_EQ(core.SetOperateParam(""), ERR_VERIFY_FINGERS);
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // A folder of its own in the temporary path, so that a fetch does not create one elsewhere.
    core.m_export.imgPath = std::string(temp) + "public_class_tests";
    core.m_export.saveType = "";  // no files: the folder alone is made
  }

  CPublicClass core;
  dialogs::CPopupDlg popupDlg{nullptr};
  dialogs::RegDlg regDlg{nullptr};
  dialogs::VerifyDlg verifyDlg{nullptr};
};

TEST_F(PublicClassTest, ATokenOfThirtyTwoCharactersInitialisesTheTypesThatCanUseIt) {
  struct Case {
    int mode;
    bool dialogs;
    std::size_t length;
    short answer;
  };
  // Verification accepts a token without any dialog, while enrolment needs its dialog. A token of
  // 31 or 33 characters is refused.
  const Case cases[] = {
      {dialogs::VERIFY, false, 32, kAccepted},    {dialogs::VERIFY, true, 31, ERR_NOT_READY},
      {dialogs::VERIFY, true, 33, ERR_NOT_READY}, {dialogs::REGISTER, false, 32, ERR_NOT_READY},
      {dialogs::REGISTER, true, 32, kAccepted},   {dialogs::VERIFY_POPUP, true, 32, kAccepted},
  };
  for (const Case& c : cases) {
    CPublicClass fresh;
    fresh.SetCtrlType(c.mode);
    if (c.dialogs) fresh.AttachDialogs(nullptr, &regDlg, &verifyDlg);
    // The dialog is shared by the cases, so a flag set by an earlier one must not pass for the
    // result of this one.
    regDlg.m_pShowFinger->m_bReady = 0;
    EXPECT_EQ(fresh.InitInstance(std::string(c.length, '#')), c.answer) << c.mode << c.length;
    EXPECT_EQ(fresh.m_bInitialized, c.answer == kAccepted);
    if (c.dialogs && c.mode == dialogs::REGISTER) {
      EXPECT_EQ(regDlg.m_pShowFinger->m_bReady, 1);
    }
  }
  // Reached through the cases that attached the verification dialog.
  EXPECT_TRUE(verifyDlg.isHadInit);
}

TEST_F(PublicClassTest, AgentInformationAppliesItsKeys) {
  Use(dialogs::VERIFY);
  // Empty information is refused, yet the core is initialised by the call.
  EXPECT_EQ(core.SetAgentInfo(""), -401);
  EXPECT_TRUE(core.m_bInitialized);  // by the core's own token
  EXPECT_EQ(core.m_nFPVersion, 2);

  ASSERT_EQ(core.SetAgentInfo(AgentHex("UsrNam: abc\r\nFpIdx: R1L5\r\nPktVer: V5.0.2\r\n"
                                       "FpAlgCod: 12\r\nSaveType: ev\r\nImgType: raw\r\n"
                                       "ImgPath: D:\\a\\b\r\nVriFeaNum: 65537\r\n"
                                       "TimStm: 1700000000\r\nToken: tok\r\n")),
            kDone);
  EXPECT_EQ(core.m_strAuthenID, "abc");
  // "R1L5" becomes ten flags with the first and the last one set.
  EXPECT_EQ(core.m_strFingerInfo, "1000000001");
  EXPECT_EQ(core.m_nFPVersion, 2);
  EXPECT_EQ(core.m_nStrategy, 2);
  EXPECT_EQ(core.AlgorithmCode(), L"12");
  EXPECT_EQ(core.m_export.saveType, "EV");
  EXPECT_EQ(core.m_export.imgType, "RAW");
  EXPECT_EQ(core.m_export.imgPath, "D:\\a\\b");
  EXPECT_EQ(core.m_strTimStm, "1700000000");
  EXPECT_EQ(core.m_strToken, "tok");
  // 65537 is 0x10001, whose low 16 bits are 1. That lies in the accepted range and so is used.
  EXPECT_EQ(core.m_nVriFeaNum, 1);  // 65537 in 16 bits
  EXPECT_EQ(verifyDlg.m_nFeatureThreshold, 1);

  // 0, 101 and text that is no number all fall back to 14.
  for (const char* number : {"0", "101", "abc"}) {
    ASSERT_EQ(core.SetAgentInfo(AgentHex(std::string("VriFeaNum: ") + number + "\r\n")), kDone);
    EXPECT_EQ(core.m_nVriFeaNum, 14) << number;
    // Each call sets the package version anew: the 2 from the earlier "PktVer" does not last.
    EXPECT_EQ(core.m_nFPVersion, 1) << "without PktVer";
  }
}

TEST_F(PublicClassTest, AUserIdThatCouldShiftPackageItemsIsRefusedAndNotKept) {
  struct Case {
    int mode;
    std::string id;
    short answer;
    std::string kept;
    std::wstring label;
  };
  // One character more than the popup shows.
  const std::string longId(21, 'a');
  // Two rules meet here. The popup modes refuse ids that are too long or hold other characters,
  // but still keep them; an id with a semicolon is refused in each mode tested and leaves the
  // stored id empty.
  const std::vector<Case> cases = {
      {dialogs::VERIFY_POPUP, "abc", kDone, "abc", L"User ID:abc"},
      {dialogs::VERIFY_POPUP, "", kDone, "", L"User ID:"},
      {dialogs::VERIFY_POPUP, longId, ERR_USER_ID_LENGTH, longId, L""},
      {dialogs::VERIFY_POPUP, "john.doe", ERR_USER_ID_CHAR, "john.doe", L""},
      {dialogs::VERIFY_POPUP, "a;b", ERR_USER_ID_CHAR, "", L""},
      // The ";" is refused before any length test, and such an id is never kept.
      {dialogs::VERIFY_POPUP, longId + ";", ERR_USER_ID_CHAR, "", L""},
      {dialogs::REGISTER_POPUP, "a-b", ERR_USER_ID_CHAR, "a-b", L""},
      {dialogs::REGISTER, longId, kDone, longId, L"unchanged"},
      {dialogs::REGISTER, "a-b", kDone, "a-b", L"unchanged"},
      {dialogs::REGISTER, "a;b", ERR_USER_ID_CHAR, "", L"unchanged"},
      {dialogs::REGISTER, longId + ";", ERR_USER_ID_CHAR, "", L"unchanged"},
  };
  for (const Case& c : cases) {
    Use(c.mode);
    // Attaches the popup dialog in every case, also for plain enrolment, so that its label can be
    // seen to stay as it was.
    core.AttachDialogs(&popupDlg, nullptr, &verifyDlg);
    // A marker: a refused id empties the label in a popup mode, while the other mode does not
    // touch it.
    popupDlg.m_strUserLabel = L"unchanged";
    EXPECT_EQ(core.SetFPPackInfo(c.id, 1), c.answer) << c.id;
    EXPECT_EQ(core.m_strAuthenID, c.kept) << c.id;
    EXPECT_EQ(popupDlg.m_strUserLabel, c.label) << c.id;
  }
  // The agent key follows the same rules.
  Use(dialogs::VERIFY_POPUP);
  ASSERT_EQ(core.SetAgentInfo(AgentHex("UsrNam: john.doe\r\n")), kDone);
  EXPECT_EQ(core.m_strAuthenID, "john.doe");
  // The call as a whole succeeds; only the id is dropped, and the one stored before goes with it.
  ASSERT_EQ(core.SetAgentInfo(AgentHex("UsrNam: " + longId + ";x\r\n")), kDone);
  EXPECT_EQ(core.m_strAuthenID, "");
}

TEST_F(PublicClassTest, TheFingerStringReachesOnlyAnEnrolmentDialog) {
  Use(dialogs::REGISTER);
  // A wrong character, nine flags and eleven flags; exactly ten flags of 0 and 1 are needed.
  for (const char* refused : {"000000000x", "000000001", "00000000001"}) {
    // Set before each call, to show that the old flags are cleared before the new string is
    // judged.
    regDlg.m_FingerInfo[0].bEnrolled = 1;
    EXPECT_EQ(core.SetOperateParam(refused), ERR_NOT_READY) << refused;
    EXPECT_EQ(regDlg.m_FingerInfo[0].bEnrolled, 0) << "cleared even when refused";
    EXPECT_FALSE(core.m_bOperateParamSet);
    EXPECT_EQ(regDlg.m_pShowFinger->m_bParamsValid, 0);
  }
  EXPECT_EQ(core.SetOperateParam("0000000001"), kAccepted);
  EXPECT_EQ(regDlg.m_strFingerList, "0000000001");  // kept until the window is ready
  // An empty string is valid and means that no finger is enrolled yet.
  EXPECT_EQ(core.SetOperateParam(""), kAccepted);
  EXPECT_EQ(regDlg.m_pShowFinger->m_bParamsValid, 1);

  core.SetFingerHasEnroll("R1L5");
  EXPECT_EQ(core.m_strFingerInfo, "1000000001");
  // A label cut short voids the whole list, so that R1 is not marked either.
  core.SetFingerHasEnroll("R1L");
  EXPECT_EQ(core.m_strFingerInfo, "0000000000");

  Use(dialogs::VERIFY);
  // The text is not looked at in verification. The answer is an error code, but the parameter
  // counts as set.
  EXPECT_EQ(core.SetOperateParam("garbage"), ERR_VERIFY_FINGERS);
  EXPECT_TRUE(core.m_bOperateParamSet);
  core.SetCtrlType(USBKEY_DEVICE);
  EXPECT_EQ(core.SetOperateParam(""), ERR_CTRL_TYPE);
}

TEST_F(PublicClassTest, TheQueueKeepsTheFingerOrderAndIsDroppedWithTheMode) {
  Use(dialogs::REGISTER);
  EXPECT_EQ(core.SelectFingerToReg("L1R2"), kDone);  // no window yet: nothing is selected
  EXPECT_EQ(core.SelectFingerToReg("R2"), kDone);
  // R2 has code 2 and L1 code 6. The second request for R2 stays in the queue and is not dropped
  // as a duplicate.
  EXPECT_EQ(core.m_vecRegFingers, (std::vector<int>{2, 6, 2}));
  EXPECT_TRUE(core.m_bFingerQueueUsed);
  EXPECT_FALSE(core.SelectNextFingerToReg());
  Use(dialogs::VERIFY);
  EXPECT_TRUE(core.m_vecRegFingers.empty());
  // A new mode keeps none of the old mode's dialogs.
  core.SetCtrlType(dialogs::REGISTER);
  EXPECT_EQ(core.GetCurrentImageWidth(), -1);
  // The dialogs attached for the earlier modes are gone, so no result can be fetched.
  EXPECT_EQ(core.GetFingerPrintData(), "-303");
}

TEST_F(PublicClassTest, PackageVersionsAreClamped) {
  // Versions 0, 1 and 2 are kept; a value on either side of that range becomes 2.
  for (const auto& [given, kept] : {std::pair<short, int>{3, 2}, {-1, 2}, {1, 1}, {0, 0}}) {
    core.SetFPVersion(given);
    EXPECT_EQ(core.m_nFPVersion, kept) << given;
  }
}

TEST_F(PublicClassTest, EnrolmentResultsComeInEveryForm) {
  Use(dialogs::REGISTER);
  // The conditions are checked in a fixed order, and each step below removes one: not initialised,
  // no finger string, no device, and nothing changed.
  EXPECT_EQ(core.GetFingerPrintData(), "-304");
  ASSERT_EQ(core.InitInstance(std::string(32, 't')), kAccepted);
  EXPECT_EQ(core.GetFingerPrintData(), "-303");  // no finger string applied yet
  ASSERT_EQ(core.SetOperateParam(""), kAccepted);
  EXPECT_EQ(core.GetFingerPrintData(), "-311");
  regDlg.m_bDeviceReady = true;
  EXPECT_EQ(core.GetFingerPrintData(), "-326");

  EnrolR2AndDeleteL1();
  // Two entries follow the count. R2 is finger 2, operation 1, length 3 with the low byte first
  // (03 00), then its data. L1 is finger 6 with operation 2; a deletion has neither length nor
  // data.
  const Bytes block = {0x02, 0x02, 0x01, 0x03, 0x00, 0xA1, 0xA2, 0xA3, 0x06, 0x02};
  core.SetFPVersion(0);
  EXPECT_EQ(core.GetFingerPrintData(), Base64Encode(block));
  core.m_bHexFlg = true;
  EXPECT_EQ(core.GetFingerPrintData(),
            "02020103"
            "00A1A2A30602");
  // An enrolment can be fetched again with the same answer, unlike a verification.
  EXPECT_EQ(core.GetFingerPrintData(),
            "02020103"
            "00A1A2A30602")
      << "not consumed";

  core.SetFPPackInfo("u1", 0);
  core.SetFPVersion(1);
  const std::string pack = core.GetFingerPrintData();
  // The serial number "{SN-7}" loses its braces here.
  EXPECT_EQ(pack.rfind("4.7.1.0;0;TSensor;W256H288;;SN-7;", 0), 0u) << pack;
  // After the user come the finger count 2, the operation and the records. The deleted L1 has
  // length 0 and empty data, hence the two semicolons at its end.
  EXPECT_NE(pack.find(";12;u1;2;REG;R2;1;3;A1A2A3;L1;2;0;;"), std::string::npos) << pack;

  core.SetFPVersion(2);
  const auto labels = Labels(core.GetFingerPrintData());
  EXPECT_EQ(labels.at("OpeTyp"), "REG");
  EXPECT_EQ(labels.at("FpCnt"), "2");
  EXPECT_EQ(labels.at("FpDat"), "R2;1;3;A1A2A3;L1;2;0;;");
  EXPECT_EQ(labels.at("UsrNam"), "u1");
  // The verification mode has no place in a registration.
  EXPECT_EQ(labels.count("VrfMod"), 0u);

  // Re-enrolling the enrolled R1.
  core.SetFPVersion(0);
  // Enrolled and with new data: operation 3, a replacement. The block now starts with 3 entries,
  // and R1 comes first as 01 03 01 00 55.
  regDlg.m_FingerInfo[0].bEnrolled = 1;
  ASSERT_TRUE(regDlg.m_FingerInfo[0].Store(Bytes{0x55}, 1, 30, 3));
  EXPECT_EQ(core.GetFingerPrintData(),
            "030103010055"
            "02010300A1A2A30602");
}

TEST_F(PublicClassTest, AVerificationResultIsConsumedByTheFirstFetch) {
  StartVerification();
  // No device is looked for before a missing feature, so the answer changes to -323 once the
  // device is there.
  EXPECT_EQ(core.GetFingerPrintData(), "-311");
  verifyDlg.m_bDevicePresent = true;
  EXPECT_EQ(core.GetFingerPrintData(), "-323");
  Capture(400);
  core.SetFPVersion(0);
  Bytes padded = Feature(400);
  // The plain form has four zero bytes after the feature.
  padded.resize(404, 0);
  EXPECT_EQ(core.GetFingerPrintData(), Base64Encode(padded));
  // The first fetch used the feature up; a second one gets this code and not the old data.
  EXPECT_EQ(core.GetFingerPrintData(), "-3221");

  Capture(400);
  core.m_bIBVersion = true;
  core.SetFPPackInfo("abc", 0);
  EXPECT_EQ(core.GetFingerPrintData(), "4.5.0.0;VERIFY;abc;" + Base64Encode(Feature(400)) + ";");
  EXPECT_EQ(core.m_strAuthenID, "") << "forgotten with the capture";

  Capture(10);
  core.m_bHexFlg = true;
  // The hex form holds the feature alone, without the four zero bytes.
  EXPECT_EQ(core.GetFingerPrintData(), HexEncode(Feature(10)));

  Capture(10);
  core.SetFPVersion(1);
  const std::string pack = core.GetFingerPrintData();
  // The user id went with the earlier fetch, so the package is an identification. Its record is R1
  // with type 0 and length 10.
  EXPECT_NE(pack.find(";IDE;R1;0;10;" + HexEncode(Feature(10)) + ";"), std::string::npos) << pack;
  EXPECT_NE(pack.find(";W256H360;"), std::string::npos) << pack;
}

TEST_F(PublicClassTest, AFeatureLengthIsBoundToItsRecord) {
  StartVerification();
  core.SetFPVersion(0);
  core.m_bHexFlg = true;
  for (const int length : {-5, dialogs::CFeatureInfo::kCapacity + 100}) {
    Capture(8);
    // Overwrites the length after Store, so that it no longer fits the data in the record.
    verifyDlg.m_FeatureInfo.nDataLen = length;
    const std::string hex = core.GetFingerPrintData();
    // A negative length gives no data and one that is too large is held at the capacity; each byte
    // takes two hex digits.
    EXPECT_EQ(hex.size(), length < 0 ? 0u : 2u * dialogs::CFeatureInfo::kCapacity) << length;
  }
}

TEST_F(PublicClassTest, TheTwoStepFetchMeasuresWithoutConsuming) {
  StartVerification();
  // In this mode a caller may ask first for the length and then for the text, so a fetch must
  // leave the result in place.
  core.m_bTwoStepFetch = 1;
  core.SetFPVersion(0);
  Capture(32);
  const std::string first = core.GetFingerPrintData();
  EXPECT_EQ(core.GetFingerPrintData(), first);
  EXPECT_EQ(core.GetFingerPrintData(), first);
  // Here the consumption is a separate step, after which the usual answer for a used result comes
  // back.
  core.ConsumeVerifyResult();
  EXPECT_EQ(core.GetFingerPrintData(), "-3221");
}

TEST_F(PublicClassTest, VerificationAndIdentificationPackages) {
  StartVerification();
  Capture(16);
  ASSERT_EQ(core.SetFPPackInfo("abc", 0), kDone);
  auto labels = Labels(core.GetIdeData());
  EXPECT_EQ(labels.at("OpeTyp"), "IDE");
  // The identification package leaves the user empty although "abc" was set just before.
  EXPECT_EQ(labels.at("UsrNam"), "");
  EXPECT_EQ(labels.at("VrfMod"), "1");
  EXPECT_EQ(labels.at("FpDat"), "R1;0;16;" + HexEncode(Feature(16)) + ";");
  // The call above consumed the feature, so a new one is needed.
  Capture(16);
  labels = Labels(core.GetVerData());
  EXPECT_EQ(labels.at("OpeTyp"), "VER");
  // The id was forgotten with the first fetch. A verification without a user has mode 2.
  EXPECT_EQ(labels.at("VrfMod"), "2");
  // A ";" in the id cannot reach the package.
  Capture(16);
  EXPECT_EQ(core.SetFPPackInfo("x;1;2", 0), ERR_USER_ID_CHAR);
  core.m_bVerIdeOutput = false;
  labels = Labels(core.GetFingerPrintData());
  EXPECT_EQ(labels.at("UsrNam"), "");
  // The refused id left none behind, and without a user the result is an identification.
  EXPECT_EQ(labels.at("OpeTyp"), "IDE");
}

TEST_F(PublicClassTest, ImagesOfTheModesDialog) {
  Use(dialogs::REGISTER);
  regDlg.m_nImgWidth = 4;
  regDlg.m_nImgHeight = 2;
  const std::string images = core.GetFingerPrintImage();
  // Three images are joined by two semicolons.
  EXPECT_EQ(std::count(images.begin(), images.end(), ';'), 2);
  // 1078 header bytes and 4 * 2 pixels, all still zero.
  EXPECT_EQ(images.substr(0, images.find(';')), Base64Encode(Bytes(1078 + 8, 0)));
  Use(dialogs::VERIFY);
  verifyDlg.m_nImgWidth = 2;
  verifyDlg.m_nImgHeight = 2;
  // Verification has a single image and so no separator.
  EXPECT_EQ(core.GetFingerPrintImage(), Base64Encode(Bytes(1078 + 4, 0)));
  core.SetCtrlType(USBKEY_DEVICE);
  // This type has no dialog with an image, so the text is empty and no error code.
  EXPECT_EQ(core.GetFingerPrintImage(), "");
}

TEST_F(PublicClassTest, DataByIndexIsKeptForTheDialogsOrPassedOn) {
  Use(dialogs::VERIFY);
  EXPECT_EQ(core.SetDataByIndex(5, L"0123456789"), kDone);
  // The same index again adds a second item and does not replace the first.
  EXPECT_EQ(core.SetDataByIndex(5, std::wstring(150, L'v')), kDone);
  auto items = core.DataByIndexItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].nIndex, 5);
  EXPECT_EQ(items[0].szValue, L"0123456789");
  // A value is cut to 99 characters.
  EXPECT_EQ(items[1].szValue, std::wstring(99, L'v'));
  // Index 0 clears the kept items.
  EXPECT_EQ(core.SetDataByIndex(0, L""), kDone);
  EXPECT_TRUE(core.DataByIndexItems().empty());

  // Exactly "1" turns the plain output on, and everything else, "11" included, turns it off. The
  // flag goes to the core and the dialog, and the item is not kept in the list.
  for (const auto& [value, plain] :
       {std::pair<const wchar_t*, bool>{L"1", true}, {L"0", false}, {L"", false}, {L"11", false}}) {
    EXPECT_EQ(core.SetDataByIndex(1058, value), kDone);
    EXPECT_EQ(core.m_bPlainOutput, plain) << value;
    EXPECT_EQ(verifyDlg.m_bPlainOutput, plain) << value;
  }
  EXPECT_TRUE(core.DataByIndexItems().empty());
  // No server object: a forwarded index answers 0, a server text reads empty.
  EXPECT_EQ(core.SetDataByIndex(100, L"x"), kDone);
  EXPECT_EQ(core.SetDataByIndex(-1, L"x"), kDone);
  EXPECT_EQ(core.GetDataByIndex(3), "");
  EXPECT_EQ(core.GetDevID(), 0);
  EXPECT_EQ(core.GetDevSN(), "");
  EXPECT_EQ(core.Verify("a", "b", 1), ERR_VERIFY_TYPE);
}

// A timer callback gets no pointer of the caller's own, so the test and the callback share these
// globals.
CPublicClass* g_running = nullptr;
std::string g_nested;
HWND g_popupWindow = nullptr;

// Runs inside the popup's loop: asks for the popup again, then cancels it.
void CALLBACK AskAgainAndCancel(HWND, UINT, UINT_PTR, DWORD) {
  // The timer keeps firing until it is killed; the stored window lets only the first tick act.
  if (g_popupWindow) return;
  g_popupWindow = g_running->PopupHost()->hwnd();
  // Must answer at once. A second popup loop in here would hold up the cancel below.
  g_nested = g_running->ShowPopupWindow();
  // Posted and not sent, so the command is handled by the popup's loop after this callback has
  // returned.
  PostMessageW(g_popupWindow, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(PublicClassTest, ThePopupRunsOnceAtATime) {
  Use(dialogs::REGISTER);
  // The answer says that the chosen control mode does not open a popup window.
  EXPECT_EQ(core.ShowPopupWindow(), "选用的控件模式不会弹出窗体。");
  EXPECT_EQ(core.m_nPopupResult, 0);

  Use(dialogs::VERIFY_POPUP);
  core.AttachDialogs(&popupDlg, nullptr, nullptr);  // the popup alone
  core.m_vecRegFingers = {3, 4};                    // left over
  // Set before the timer starts, because the callback uses it.
  g_running = &core;
  g_popupWindow = nullptr;
  // Without a window, the timer is delivered through this thread's message loop, so the callback
  // runs once the popup pumps messages.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, AskAgainAndCancel);
  EXPECT_EQ(core.ShowPopupWindow(), "OK");
  KillTimer(nullptr, timer);
  EXPECT_NE(g_popupWindow, nullptr);
  EXPECT_EQ(g_nested, "OK");
  // IDCANCEL is 2. A fetch then gives this code as text in place of finger data.
  EXPECT_EQ(core.m_nPopupResult, 2);
  EXPECT_EQ(core.GetFingerPrintData(), "2");
  // Fingers left in the queue from before do not outlive the popup.
  EXPECT_TRUE(core.m_vecRegFingers.empty());
}

}  // namespace
}  // namespace fp::core
