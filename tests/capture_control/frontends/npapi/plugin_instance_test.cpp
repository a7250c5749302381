// Instances with their windows: the result messages of the dialogs become one page event each,
// instances live side by side and end in any order, and ending one from its own event handler
// is safe.
#include <chrono>

#include "capture_control/dialogs/dialog_messages.h"
#include "tests/capture_control/frontends/npapi/plugin_fixture.h"
#include "tests/testing/message_pump.h"

namespace fp::npapi_plugin::testing {
namespace {

using namespace std::chrono_literals;

std::size_t EventsNamed(const PluginInstance& embed, const char* type) {
  std::size_t count = 0;
  for (const DomEvent& e : embed.events()) count += e.type == type;
  return count;
}

// Posts a dialog's result message to the plug-in window and waits for its page event.
bool ResultReachesThePage(PluginInstance& embed, UINT message) {
  const std::size_t before = embed.events().size();
  PostMessageW(embed.window(), message, 0, 0);
  return fp::testing::PumpUntil([&] { return embed.events().size() > before; }, 5s);
}

TEST_F(PluginTest, TheWindowIsTakenOnceAndResultsBecomeOneEventEach) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 400, 300), fp::npapi::NPERR_NO_ERROR);
  const LONG_PTR procedure = GetWindowLongPtrW(embed.window(), GWLP_WNDPROC);
  EXPECT_NE(procedure, GetClassLongPtrW(embed.window(), GCLP_WNDPROC));
  ASSERT_EQ(embed.SetWindow(5, 5, 300, 200), fp::npapi::NPERR_NO_ERROR);
  EXPECT_EQ(GetWindowLongPtrW(embed.window(), GWLP_WNDPROC), procedure);

  ASSERT_TRUE(ResultReachesThePage(embed, dialogs::WM_FP_GOT_FEATURE));
  ASSERT_TRUE(ResultReachesThePage(embed, dialogs::WM_FP_GOT_TEMPLATE));
  fp::testing::PumpPending();
  ASSERT_EQ(embed.events().size(), 2u);
  for (const DomEvent& e : embed.events()) {
    EXPECT_EQ(e.type, "GotFeatureEvent");
    EXPECT_TRUE(e.bubbles);
    EXPECT_FALSE(e.cancelable);
  }
  ExpectCleanPage();
}

TEST_F(PluginTest, TwoInstancesLiveSideBySideAndEndInEitherOrder) {
  for (const bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
    PluginInstance& first = browser.CreateInstance({{"CTRLTYPE", "VERIFY_POPUP"}});
    PluginInstance& second = browser.CreateInstance({{"CTRLTYPE", "VERIFY_POPUP"}});
    ASSERT_EQ(first.SetWindow(0, 0, 200, 150), fp::npapi::NPERR_NO_ERROR);
    ASSERT_EQ(second.SetWindow(210, 0, 200, 150), fp::npapi::NPERR_NO_ERROR);
    ASSERT_TRUE(ResultReachesThePage(second, dialogs::WM_FP_GOT_FEATURE));
    EXPECT_TRUE(first.events().empty());

    PluginInstance& ending = firstEndsFirst ? first : second;
    PluginInstance& staying = firstEndsFirst ? second : first;
    ASSERT_EQ(ending.Destroy(), fp::npapi::NPERR_NO_ERROR);
    // The instance that stays keeps its own window procedure and its own page objects.
    staying.Resize(180, 120);
    const std::size_t before = EventsNamed(staying, "GotFeatureEvent");
    ASSERT_TRUE(ResultReachesThePage(staying, dialogs::WM_FP_GOT_FEATURE));
    EXPECT_EQ(EventsNamed(staying, "GotFeatureEvent"), before + 1);
    EXPECT_TRUE(staying.Call("ModifyFingerprint"));
    ASSERT_EQ(staying.Destroy(), fp::npapi::NPERR_NO_ERROR);
  }
  ExpectCleanPage();
}

TEST_F(PluginTest, EndingTheInstanceFromItsEventHandlerIsSafe) {
  PluginInstance& embed = browser.CreateInstance({{"SOUNDON", "false"}});
  ASSERT_EQ(embed.SetWindow(0, 0, 200, 150), fp::npapi::NPERR_NO_ERROR);
  {
    const fp::testing::npapi::ScriptValue kept = embed.Scriptable();
    embed.OnEvent([&](const DomEvent&) { embed.Destroy(); });
    ASSERT_TRUE(ResultReachesThePage(embed, dialogs::WM_FP_GOT_FEATURE));
    EXPECT_FALSE(embed.alive());
    fp::testing::PumpPending();
    EXPECT_FALSE(browser.Call(kept, "GetFingerPrintData"));
  }
  ExpectCleanPage();
}

}  // namespace
}  // namespace fp::npapi_plugin::testing
