// The plug-in's exports, its table entries and the element parameters.
#include "capture_control/core/public_class.h"
#include "capture_control/frontends/npapi/element_parameters.h"
#include "tests/capture_control/frontends/npapi/plugin_fixture.h"

namespace fp::npapi_plugin::testing {
namespace {

using namespace fp::npapi;

// Runs in the order a browser uses the library: the entry-point table is filled first, then the
// browser's table is handed over, and only then is an instance made. The refused calls come before
// a good one in each step, so they also show that a refusal does not spoil the next attempt.
TEST_F(PluginTest, ExportsAndTablesAnswerAsBrowsersExpect) {
  EXPECT_EQ(browser.mimeType(), "application/mozilla-VQFPCapture-plugin");

  EXPECT_EQ(browser.CallGetEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  // Zeroed first, so an entry found non-null below was put there by the library. With four-byte
  // pointers, two 16-bit fields and the fourteen pointers up to setvalue take 4 + 14 * 4 = 60
  // bytes, so 59 is one byte short.
  NPPluginFuncs table{};
  table.size = 59;
  EXPECT_EQ(browser.CallGetEntryPoints(&table), NPERR_INVALID_FUNCTABLE_ERROR);
  table.size = 60;
  ASSERT_EQ(browser.CallGetEntryPoints(&table), NPERR_NO_ERROR);
  EXPECT_EQ(table.version, 19);
  EXPECT_TRUE(table.newp && table.destroy && table.setwindow && table.newstream &&
              table.destroystream && table.asfile && table.writeready && table.write &&
              table.print && table.event && table.urlnotify && table.getvalue && table.setvalue);
  EXPECT_EQ(table.javaClass, nullptr);

  struct InitCase {
    std::uint16_t size, version;
    NPError expected;
  };
  // The high byte of the version is the major number: 0x0100 is major 1 and is refused although
  // its size is enough, while 19 is major 0. Size 183 is one byte under the accepted 184.
  for (const InitCase& c :
       {InitCase{184, 0x0100, NPERR_INCOMPATIBLE_VERSION_ERROR},
        InitCase{183, 19, NPERR_INVALID_FUNCTABLE_ERROR}, InitCase{184, 19, NPERR_NO_ERROR}}) {
    // A fresh copy for each case, so a changed size or version does not carry over to the next.
    NPNetscapeFuncs functions = browser.functions();
    functions.size = c.size;
    functions.version = c.version;
    EXPECT_EQ(browser.CallInitialize(&functions), c.expected) << c.size << " " << c.version;
  }
  EXPECT_EQ(browser.CallInitialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  NPNetscapeFuncs functions = browser.functions();
  ASSERT_EQ(browser.CallInitialize(&functions), NPERR_NO_ERROR);

  const NPPluginFuncs& p = browser.plugin();
  EXPECT_EQ(p.newp(nullptr, nullptr, 1, 0, nullptr, nullptr, nullptr),
            NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.destroy(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.setwindow(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.newstream(nullptr, nullptr, nullptr, 0, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.destroystream(nullptr, nullptr, NPRES_DONE), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.setvalue(nullptr, NPNVWindowNPObject, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  // These two return a byte count on a live instance, but without one the error code comes back in
  // its place: write is offered 5 bytes and answers 2.
  EXPECT_EQ(p.writeready(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.write(nullptr, nullptr, 0, 5, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(p.getvalue(nullptr, NPPVpluginNameString, nullptr), NPERR_INVALID_INSTANCE_ERROR);

  PluginInstance& embed = browser.CreateInstance();
  ASSERT_EQ(embed.newResult(), NPERR_NO_ERROR);
  EXPECT_EQ(p.writeready(embed.npp(), nullptr), 0x0FFFFFFF);
  // All 77 bytes are reported as taken although the buffer is null, so the data is dropped unread.
  EXPECT_EQ(p.write(embed.npp(), nullptr, 0, 77, nullptr), 77);
  EXPECT_EQ(p.newstream(embed.npp(), nullptr, nullptr, 0, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(p.event(embed.npp(), nullptr), 0);
  const char* text = nullptr;
  ASSERT_EQ(p.getvalue(embed.npp(), NPPVpluginNameString, &text), NPERR_NO_ERROR);
  EXPECT_STREQ(text, "NPRuntimeTest");
  ASSERT_EQ(p.getvalue(embed.npp(), NPPVpluginDescriptionString, &text), NPERR_NO_ERROR);
  EXPECT_STREQ(text, "NPRuntime scriptability API test plugin");
  EXPECT_EQ(p.getvalue(embed.npp(), static_cast<NPPVariable>(3), &text), NPERR_GENERIC_ERROR);
  // A missing record is an error, but a record whose window handle is null is accepted.
  EXPECT_EQ(embed.SetWindowRecord(nullptr), NPERR_GENERIC_ERROR);
  NPWindow noHandle{};
  EXPECT_EQ(embed.SetWindowRecord(&noHandle), NPERR_NO_ERROR);
  ExpectCleanPage();
}

TEST(ElementParameters, AreReadAsTheElementWritesThem) {
  const ElementSettings defaults;
  struct Case {
    std::vector<std::pair<std::string_view, std::string_view>> parameters;
    ElementSettings expected;
  };
  // Copies the defaults and applies one change, so a case names only the fields it expects to
  // differ. A case that expects plain defaults shows that its parameter was ignored.
  auto with = [&](auto change) {
    ElementSettings s = defaults;
    change(s);
    return s;
  };
  const std::string token32 = "AbCdEfGhIjKlMnOpQrStUvWxYz012345";
  // Names and keywords match in either case, and a repeated name takes its last value. Numbers are
  // read up to the first non-digit, so "12abc" gives 12 and "abc" gives 0, and the threshold wraps
  // at 16 bits: 70000 - 65536 = 4464. FINGERINFO needs ten digits; nine leave the default.
  const Case cases[] = {
      {{{"ctrltype", "register"}}, with([](auto& s) { s.ctrlType = dialogs::REGISTER; })},
      {{{"CTRLTYPE", "Usbkey_Device"}}, with([](auto& s) { s.ctrlType = core::USBKEY_DEVICE; })},
      {{{"CTRLTYPE", "VERIFY"}, {"CtrlType", "register_popup"}},
       with([](auto& s) { s.ctrlType = dialogs::REGISTER_POPUP; })},
      {{{"CTRLTYPE", "popup"}}, defaults},
      {{{"TOKEN", std::string_view(token32).substr(1)}}, defaults},
      {{{"TOKEN", token32 + "6"}}, defaults},
      {{{"token", token32}}, with([&](auto& s) { s.token = token32; })},
      {{{"IMGTYPE", "0"}}, with([](auto& s) { s.imgType = 1; })},
      {{{"IMGTYPE", "1"}}, defaults},
      {{{"IMGTYPE", "bmp"}}, with([](auto& s) { s.imgType = 1; })},
      {{{"FEATURENUMTHRESHOLD", "12abc"}}, with([](auto& s) { s.featureNumThreshold = 12; })},
      {{{"FEATURENUMTHRESHOLD", "abc"}}, with([](auto& s) { s.featureNumThreshold = 0; })},
      {{{"FEATURENUMTHRESHOLD", "70000"}}, with([](auto& s) { s.featureNumThreshold = 4464; })},
      {{{"CREATESPINFO", "0"}}, with([](auto& s) { s.createSPInfo = 0; })},
      {{{"CREATESPINFO", "no"}}, defaults},
      {{{"AUTOOPEN", "false"}}, with([](auto& s) { s.autoOpen = false; })},
      {{{"AUTOOPEN", "no"}}, defaults},
      {{{"SOUNDON", "False"}, {"ONSHOWERROR", "FALSE"}},
       with([](auto& s) { s.soundOn = s.onShowError = false; })},
      {{{"FINGERINFO", "100000000"}}, defaults},
      {{{"FINGERINFO", "1000000001"}}, with([](auto& s) { s.fingerInfo = "1000000001"; })},
      {{{"width", "300"}, {"type", "application/mozilla-VQFPCapture-plugin"}}, defaults},
  };
  for (const Case& c : cases) {
    const ElementSettings got = ReadElementParameters(c.parameters);
    const ElementSettings& e = c.expected;
    // Only the first parameter is named, so the repeated CTRLTYPE case shows up as
    // CTRLTYPE=VERIFY. Each case needs at least one parameter, since front() is undefined on an
    // empty vector.
    SCOPED_TRACE(std::string(c.parameters.front().first) + "=" +
                 std::string(c.parameters.front().second));
    // Compared field by field so that a failure names the setting; a field added to
    // ElementSettings goes unchecked until it has a line here.
    EXPECT_EQ(got.ctrlType, e.ctrlType);
    EXPECT_EQ(got.token, e.token);
    EXPECT_EQ(got.fingerInfo, e.fingerInfo);
    EXPECT_EQ(got.imgType, e.imgType);
    EXPECT_EQ(got.featureNumThreshold, e.featureNumThreshold);
    EXPECT_EQ(got.createSPInfo, e.createSPInfo);
    EXPECT_EQ(got.autoOpen, e.autoOpen);
    EXPECT_EQ(got.onShowError, e.onShowError);
    EXPECT_EQ(got.soundOn, e.soundOn);
  }
}

}  // namespace
}  // namespace fp::npapi_plugin::testing
