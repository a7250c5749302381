// The test browser against a small plug-in of its own: loading, instances, script calls, DOM
// events, and the books it keeps on what a plug-in leaks or releases twice.
#include <gtest/gtest.h>

#include "tests/platform/npapi/browser/test_browser.h"

namespace {

using namespace fp::testing::npapi;
using fp::npapi::NPERR_NO_ERROR;

class SamplePlugin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(browser.Load(L"npFpSample.dll")); }
  // Closing the page must leave nothing of the plug-in's alive and nothing misused.
  void ExpectCleanPage() {
    browser.ClosePage();
    EXPECT_TRUE(browser.Leaks().empty()) << browser.Leaks().front();
    EXPECT_TRUE(browser.faults().empty()) << browser.faults().front();
  }
  TestBrowser browser;
};

TEST_F(SamplePlugin, LoadsByItsDeclaredTypeAndAnswersScriptCalls) {
  EXPECT_EQ(browser.mimeType(), "application/x-fp-sample-plugin");
  PluginInstance& embed = browser.CreateInstance({{"name", "value"}});
  ASSERT_EQ(embed.newResult(), NPERR_NO_ERROR);
  ASSERT_EQ(embed.SetWindow(10, 10, 200, 100), NPERR_NO_ERROR);
  EXPECT_TRUE(IsWindow(embed.window()));
  EXPECT_EQ(browser.Global("sampleGreeting")->AsText(), "hello");

  EXPECT_EQ(embed.Call("add", {ScriptValue::Int(2), ScriptValue::Text("40")})->AsInt(), 42);
  EXPECT_EQ(embed.Call("echo", {ScriptValue::Text(std::string("a\0b", 3))})->AsText(),
            std::string("a\0b", 3));
  EXPECT_EQ(embed.Call("count", {ScriptValue::Null(), ScriptValue::Double(1)})->AsInt(), 2);
  EXPECT_FALSE(embed.Call("echo", {ScriptValue::Int(1)}));
  EXPECT_FALSE(embed.Call("add", {ScriptValue::Int(1)}));
  EXPECT_FALSE(embed.Call("missing"));
  ExpectCleanPage();
}

TEST_F(SamplePlugin, EventsReachThePageHandlerOfTheirElement) {
  PluginInstance& first = browser.CreateInstance();
  PluginInstance& second = browser.CreateInstance();
  std::vector<std::string> heard;
  first.OnEvent([&](const DomEvent& e) { heard.push_back(e.type); });
  ASSERT_TRUE(first.Call("announce", {ScriptValue::Text("Ready")}));
  ASSERT_TRUE(second.Call("announce", {ScriptValue::Text("Other")}));
  ASSERT_EQ(first.events().size(), 1u);
  EXPECT_EQ(first.events()[0].type, "Ready");
  EXPECT_TRUE(first.events()[0].bubbles);
  EXPECT_FALSE(first.events()[0].cancelable);
  EXPECT_EQ(heard, std::vector<std::string>{"Ready"});
  ASSERT_EQ(second.events().size(), 1u);
  EXPECT_EQ(second.events()[0].type, "Other");
  ExpectCleanPage();
}

TEST_F(SamplePlugin, AnObjectThePageKeepsFailsCleanlyOnceItsInstanceEnds) {
  PluginInstance& embed = browser.CreateInstance();
  ScriptValue kept = embed.Scriptable();
  ASSERT_EQ(embed.Destroy(), NPERR_NO_ERROR);
  EXPECT_FALSE(browser.Call(kept, "add", {ScriptValue::Int(1), ScriptValue::Int(2)}));
  kept = ScriptValue();
  ExpectCleanPage();
}

TEST_F(SamplePlugin, DestroyingFromTheEventHandlerIsSafe) {
  PluginInstance& embed = browser.CreateInstance();
  embed.OnEvent([&](const DomEvent&) { embed.Destroy(); });
  EXPECT_TRUE(embed.Call("announce", {ScriptValue::Text("Bye")}));
  EXPECT_FALSE(embed.alive());
  ExpectCleanPage();
}

TEST_F(SamplePlugin, TheBrowserNoticesLeaksAndDoubleReleases) {
  PluginInstance& embed = browser.CreateInstance();
  const auto& table = browser.functions();
  // What a faulty plug-in would do, done through the table it was given.
  NPObject* window = nullptr;
  ASSERT_EQ(table.getvalue(embed.npp(), fp::npapi::NPNVWindowNPObject, &window), NPERR_NO_ERROR);
  void* block = table.memalloc(8);
  table.memfree(block);
  table.memfree(block);
  EXPECT_EQ(browser.faults().size(), 1u);
  ScriptValue kept = embed.Scriptable();
  embed.Destroy();
  EXPECT_FALSE(table.createobject(embed.npp(), nullptr));
  EXPECT_EQ(browser.faults().size(), 2u);  // a call for an ended instance
  table.memalloc(3);

  browser.ClosePage();
  // The block was never freed. The window the plug-in still holds and the script object the
  // page keeps went with their instance, and the page's reference holds nothing now.
  EXPECT_EQ(browser.Leaks().size(), 1u);
  kept = ScriptValue();
  EXPECT_EQ(browser.faults().size(), 2u);
  // Giving back the window after its instance ended is a fault, however late.
  table.releaseobject(window);
  ASSERT_EQ(browser.faults().size(), 3u);
  EXPECT_NE(browser.faults().back().find("ended with its instance"), std::string::npos);
  table.releaseobject(window);
  EXPECT_EQ(browser.faults().size(), 4u);
}

}  // namespace
