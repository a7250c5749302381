// The plug-in's script object as a page uses it, before any capture: names, properties,
// argument checks and the answers that need no sensor.
#include "capture_control/core/core_codes.h"
#include "capture_control/core/public_class.h"
#include "tests/capture_control/frontends/npapi/plugin_fixture.h"
#include "tests/capture_control/frontends/npapi/plugin_methods.h"

namespace fp::npapi_plugin::testing {
namespace {

using S = ScriptValue;

TEST_F(PluginTest, ThePageSeesTheMethodSetItsGlobalsAndProperties) {
  PluginInstance& embed = browser.CreateInstance();
  {
    const S object = embed.Scriptable();
    for (const char* name : kMethods) EXPECT_TRUE(browser.HasMethod(object, name)) << name;
    for (const char* name : {"StartGetImg", "GetVerSion", "PlaySound", "Check", "GetErrorString",
                             "Mor_IdCardFeatureToZarvo", "bar"}) {
      EXPECT_FALSE(browser.HasMethod(object, name)) << name;
    }
    EXPECT_EQ(browser.Global("foof")->AsInt(), 46);
    const S pluginobj = *browser.Global("pluginobj");
    ASSERT_NE(pluginobj.AsObject(), nullptr);
    EXPECT_NE(pluginobj.AsObject(), object.AsObject());
    EXPECT_EQ(browser.Call(pluginobj, "ModifyFingerprint")->AsInt(), 101);

    // bar counts for the whole process: 17 in a fresh one, then 5 more on each read.
    EXPECT_EQ(embed.Get("bar")->AsInt(), 17);
    EXPECT_EQ(browser.Get(pluginobj, "bar")->AsInt(), 22);
    EXPECT_TRUE(embed.Set("bar", S::Int(1)));
    for (const char* name : {"CtrlType", "FingerInfo", "Token", "ImgType", "FeatureNumThreshold",
                             "CreateSPInfo", "AutoOpen", "OnShowError", "SoundOn"}) {
      EXPECT_TRUE(embed.Set(name, S::Text("REGISTER"))) << name;
      EXPECT_TRUE(embed.Get(name)->IsUndefined()) << name;
    }
    EXPECT_FALSE(embed.Set("PluginType", S::Int(1)));
    EXPECT_FALSE(embed.Set("Other", S::Int(1)));
    EXPECT_FALSE(embed.Get("Other"));
    // The written CtrlType changed nothing: the mode is still the default verification popup.
    EXPECT_EQ(embed.Call("GetCurrentFingerPos")->AsInt(), -1);

    const S type = *embed.Get("PluginType");
    EXPECT_FALSE(browser.Call(type, "ModifyFingerprint"));
    const S made = *browser.Construct(type);
    for (const char* name : kMethods) EXPECT_TRUE(browser.HasMethod(made, name)) << name;
    EXPECT_EQ(browser.Call(made, "SyncPassword")->AsInt(), 101);
    EXPECT_EQ(browser.CallDefault(object, {S::Int(3)})->AsText(), "default method return val");
  }
  ExpectCleanPage();
}

TEST_F(PluginTest, CallsWithWrongArgumentsFailAndChangeNothing) {
  PluginInstance& embed = browser.CreateInstance({{"CTRLTYPE", "VERIFY"}});
  struct Call {
    const char* method;
    ScriptArgs args;
  };
  const Call refused[] = {
      {"Verify", {S::Text("a"), S::Text("b"), S::Int(1)}},
      {"Verify", {S::Text("a"), S::Text("b")}},
      {"SetOperateParam", {S::Int(1)}},
      {"SetOperateParam", {}},
      {"SetFPPackInfo", {S::Text("user")}},
      {"SetFPPackInfo", {S::Int(1), S::Int(1)}},
      {"GetFingerPrintData", {S::Int(1)}},
      {"SetDataByIndex", {S::Int(1), S::Int(2)}},
      {"Open", {}},
      {"Close", {S::Int(1)}},
      {"UsbKey_WriteFPData", {S::Text("u"), S::Text("R1")}},
      {"RegisterFingerprint", {S::Text("a"), S::Text("b")}},
      {"SetBrowserString", {}},
      {"SetBrowserString", {S::Int(1)}},
      {"SetLanguage", {S::Null()}},
      {"GetFeature", {}},  // the verification dialog comes with the window
  };
  for (const Call& c : refused) EXPECT_FALSE(embed.Call(c.method, c.args)) << c.method;

  struct Answer {
    const char* method;
    ScriptArgs args;
    S expected;
  };
  core::CPublicClass fresh;
  fresh.SetCtrlType(dialogs::VERIFY);
  const Answer answers[] = {
      {"RegisterFingerprint", {S::Text("a"), S::Text("b"), S::Text("c")}, S::Int(100)},
      {"ModifyFingerprint", {}, S::Int(101)},
      {"VerifyFingerprint", {}, S::Text("sVerifyFingerprint_id")},
      {"SyncPassword", {}, S::Int(101)},
      {"SetLanguage", {S::Text("en")}, S::Int(105)},
      {"SetBrowserString", {S::Text("x"), S::Int(2), S::Null()}, S()},
      {"SetDeviceIPandPort", {S::Text("10.0.0.1"), S::Text("8080")}, S()},
      {"SetInitData", {S::Text("anything")}, S()},
      {"GetCurrentFingerPos", {}, S::Int(-1)},
      {"GetComboNumber", {}, S::Int(0)},
      {"UsbKey_DelFPData", {S::Text(""), S::Text("R1")}, S::Int(core::ERR_USBKEY_ARG)},
      // Outside the popup modes the core's own text comes back byte for byte.
      {"ShowPopupWindow", {}, S::Text(fresh.ShowPopupWindow())},
      {"GetFingerPrintData", {}, S::Text(fresh.GetFingerPrintData())},
  };
  for (const Answer& a : answers) {
    const auto got = embed.Call(a.method, a.args);
    ASSERT_TRUE(got) << a.method;
    EXPECT_EQ(got->type(), a.expected.type()) << a.method;
    EXPECT_EQ(got->AsInt(), a.expected.AsInt()) << a.method;
    EXPECT_EQ(got->AsText(), a.expected.AsText()) << a.method;
  }
  // A number may come as a string; a floating-point number reads as 0.
  EXPECT_TRUE(embed.Call("Verify", {S::Text("a"), S::Text("b"), S::Text("1")}));
  EXPECT_TRUE(embed.Call("SetHexFlg", {S::Double(1.5)}));
  EXPECT_TRUE(embed.Call("GetDataByIndex", {S::Text("3")}));
  ExpectCleanPage();
}

// Most browsers deallocate an ended instance's objects whatever the page keeps; one that keeps
// them lets the page call them, and each then answers as a dead object.
TEST_F(PluginTest, ScriptObjectsOfAnEndedInstanceAnswerAsDeadObjects) {
  for (const auto what : {EndedInstanceObjects::Deallocate, EndedInstanceObjects::Keep}) {
    SCOPED_TRACE(what == EndedInstanceObjects::Keep ? "kept" : "deallocated");
    browser.SetEndedInstanceObjects(what);
    PluginInstance& embed = browser.CreateInstance();
    const S object = embed.Scriptable();
    const S pluginobj = *browser.Global("pluginobj");
    const S type = *embed.Get("PluginType");
    const S made = *browser.Construct(type);
    ASSERT_EQ(embed.Destroy(), fp::npapi::NPERR_NO_ERROR);
    EXPECT_EQ(browser.Live(object) != nullptr, what == EndedInstanceObjects::Keep);

    for (const S* o : {&object, &pluginobj, &made}) {
      EXPECT_FALSE(browser.HasMethod(*o, "ModifyFingerprint"));
      EXPECT_FALSE(browser.HasProperty(*o, "bar"));
      for (const char* method : {"GetFingerPrintData", "ModifyFingerprint", "SyncPassword"}) {
        EXPECT_FALSE(browser.Call(*o, method)) << method;
      }
      EXPECT_FALSE(browser.Call(*o, "SetBrowserString", {S::Text("x")}));
      EXPECT_FALSE(browser.CallDefault(*o));
      EXPECT_FALSE(browser.Get(*o, "bar"));
      EXPECT_FALSE(browser.Get(*o, "PluginType"));
      EXPECT_FALSE(browser.Set(*o, "CtrlType", S::Text("REGISTER")));
    }
    EXPECT_FALSE(browser.Construct(type));
  }
  ExpectCleanPage();
}

}  // namespace
}  // namespace fp::npapi_plugin::testing
