// The plug-in side helpers, run in this process over the test browser's function table.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/npapi/browser.h"
#include "platform/npapi/owners.h"
#include "platform/npapi/script_object.h"
#include "platform/npapi/script_table.h"
#include "tests/platform/npapi/browser/test_browser.h"

namespace {

using namespace fp::npapi;
using fp::testing::npapi::ScriptValue;
using fp::testing::npapi::TestBrowser;

TEST(BrowserTable, RefusesTablesAsPublishedAndKeepsAnAcceptedOne) {
  TestBrowser browser;
  struct Case {
    std::uint16_t size;
    std::uint16_t version;
    NPError expected;
  };
  const Case cases[] = {
      {184, 0x0100, NPERR_INCOMPATIBLE_VERSION_ERROR},
      {183, 27, NPERR_INVALID_FUNCTABLE_ERROR},
      {60, 0x0200, NPERR_INCOMPATIBLE_VERSION_ERROR},  // the version is judged first
      {184, 27, NPERR_NO_ERROR},
      {400, 0x00FF, NPERR_NO_ERROR},
  };
  for (const Case& c : cases) {
    ForgetBrowserFunctions();
    NPNetscapeFuncs table = browser.functions();
    table.size = c.size;
    table.version = c.version;
    EXPECT_EQ(AdoptBrowserFunctions(&table), c.expected) << c.size << " " << c.version;
    // An accepted table is used: blocks come from the browser; a refused one leaves none.
    void* block = MemAlloc(4);
    EXPECT_EQ(block != nullptr, c.expected == NPERR_NO_ERROR);
    EXPECT_EQ(browser.liveBlocks(), block ? 1u : 0u);
    if (block) browser.MemFree(block);
    if (c.expected == NPERR_NO_ERROR) {
      EXPECT_EQ(BrowserTableSize(), c.size);
      EXPECT_EQ(BrowserTableVersion(), c.version);
    }
  }
  EXPECT_EQ(AdoptBrowserFunctions(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_TRUE(browser.faults().empty());
  ForgetBrowserFunctions();
}

NPVariant DoubleVariant(double value) {
  NPVariant v{};
  v.type = NPVariantType_Double;
  v.value.doubleValue = value;
  return v;
}

TEST(ScriptValues, NumbersAreReadAsThePageGivesThem) {
  struct Case {
    NPVariant value;
    std::int32_t expected;
  };
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {Int32Variant(-12), -12},
      {StringVariant("12abc"), 12},
      {StringVariant("  -7"), -7},
      {StringVariant("+5"), 5},
      {StringVariant("letters"), 0},
      {StringVariant(""), 0},
      {StringVariant("4294967297"), 1},
      // Browsers that pass every number as a double: whole values within 32 bits count.
      {DoubleVariant(1.0), 1},
      {DoubleVariant(-0.0), 0},
      {DoubleVariant(-65536.0), -65536},
      {DoubleVariant(2147483647.0), 2147483647},
      {DoubleVariant(-2147483648.0), std::numeric_limits<std::int32_t>::min()},
      {DoubleVariant(1.5), 0},
      {DoubleVariant(-0.5), 0},
      {DoubleVariant(2147483647.5), 0},
      {DoubleVariant(2147483648.0), 0},
      {DoubleVariant(-2147483649.0), 0},
      {DoubleVariant(4294967297.0), 0},
      {DoubleVariant(std::numeric_limits<double>::quiet_NaN()), 0},
      {DoubleVariant(kInfinity), 0},
      {DoubleVariant(-kInfinity), 0},
      {DoubleVariant(std::numeric_limits<double>::denorm_min()), 0},
      {BoolVariant(true), 0},
      {NPVariant{}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VariantNumber(c.value), c.expected)
        << c.value.type << " "
        << (c.value.type == NPVariantType_Double ? c.value.value.doubleValue : 0);
  }
  EXPECT_EQ(VariantText(StringVariant(std::string_view("a\0b", 3))), std::string("a\0b", 3));
  EXPECT_FALSE(VariantText(Int32Variant(1)).has_value());
}

TEST(ScriptTable, SignaturesCheckCountAndTexts) {
  const NPVariant text = StringVariant("x");
  const NPVariant number = Int32Variant(1);
  struct Case {
    const char* signature;
    std::vector<NPVariant> args;
    bool accepted;
  };
  const Case cases[] = {
      {"", {}, true},
      {"", {number}, false},
      {"t", {text}, true},
      {"t", {number}, false},
      {"n", {text}, true},  // a number may come as a string
      {"tn", {text}, false},
      {"a", {number}, true},
      {".", {}, true},
      {".", {number, text, number}, true},
      {"t.", {}, false},
      {"t.", {number}, false},
      {"t.", {text, number}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignatureAccepts(c.signature, c.args), c.accepted)
        << c.signature << " with " << c.args.size();
  }
}

struct Counter {
  int calls = 0;
};

class CounterObject : public ScriptObject {
 public:
  using ScriptObject::ScriptObject;
};

TEST(ScriptTable, OnlyAMatchingCallRunsAndSetsAResult) {
  TestBrowser browser;
  ASSERT_EQ(AdoptBrowserFunctions(&browser.functions()), NPERR_NO_ERROR);
  MethodTable<Counter> table{
      {"Name", "tn",
       [](Counter& c, const ScriptArgs& a) {
         ++c.calls;
         return Reply::Text(a.Text(0) + std::to_string(a.Number(1)));
       }},
      {"Refuse", "", [](Counter&, const ScriptArgs&) { return Reply::Failure(); }},
      {"Quiet", "", [](Counter&, const ScriptArgs&) { return Reply::Nothing(); }},
  };
  table.Bind();
  Counter counter;
  const NPIdentifier name = browser.Identifier("Name");
  const NPVariant good[] = {StringVariant("id"), StringVariant("42")};
  const NPVariant badText[] = {Int32Variant(1), Int32Variant(2)};

  struct Case {
    NPIdentifier id;
    Counter* target;
    const NPVariant* args;
    std::uint32_t count;
  };
  const Case refused[] = {
      {name, &counter, good, 1},
      {name, &counter, badText, 2},
      {name, nullptr, good, 2},
      {browser.Identifier("Other"), &counter, good, 2},
      {browser.Identifier("Refuse"), &counter, nullptr, 0},
  };
  for (const Case& c : refused) {
    NPVariant result{};  // void
    EXPECT_FALSE(table.Invoke(c.id, c.target, c.args, c.count, &result));
    EXPECT_EQ(result.type, NPVariantType_Void);
  }
  EXPECT_EQ(counter.calls, 0);

  NPVariant result{};  // void
  ASSERT_TRUE(table.Invoke(name, &counter, good, 2, &result));
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(ScriptValue::From(result).AsText(), "id42");
  // The text sits in the browser's memory, terminated, and the browser frees it.
  EXPECT_EQ(result.value.stringValue.UTF8Characters[4], '\0');
  EXPECT_EQ(browser.liveBlocks(), 1u);
  browser.ReleaseVariantValue(&result);

  result = NPVariant{};
  EXPECT_TRUE(table.Invoke(browser.Identifier("Quiet"), &counter, nullptr, 0, &result));
  EXPECT_EQ(result.type, NPVariantType_Void);
  EXPECT_EQ(browser.liveBlocks(), 0u);
  EXPECT_TRUE(browser.faults().empty());
  ForgetBrowserFunctions();
}

TEST(ScriptObjects, TheClassTableReachesTheObjectAndItsDefaultsRefuse) {
  TestBrowser browser;
  ASSERT_EQ(AdoptBrowserFunctions(&browser.functions()), NPERR_NO_ERROR);
  NPP_t npp{nullptr, &browser};
  {
    ObjectRef object = CreateScriptObject<CounterObject>(&npp);
    ASSERT_TRUE(object);
    EXPECT_EQ(static_cast<CounterObject*>(static_cast<ScriptObject*>(object.get()))->npp(), &npp);
    NPClass* c = object.get()->_class;
    EXPECT_EQ(c->structVersion, 3u);
    NPVariant result{};  // void
    EXPECT_FALSE(c->hasMethod(object.get(), browser.Identifier("x")));
    EXPECT_FALSE(c->invokeDefault(object.get(), nullptr, 0, &result));
    EXPECT_FALSE(c->construct(object.get(), nullptr, 0, &result));
    EXPECT_EQ(browser.LiveObjectsOf(ClassOf<CounterObject>()), 1u);
  }
  EXPECT_EQ(browser.LiveObjectsOf(ClassOf<CounterObject>()), 0u);
  EXPECT_TRUE(browser.faults().empty());
  ForgetBrowserFunctions();
}

}  // namespace
