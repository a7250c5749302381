// The control library loaded by name into the test browser, as a browser loads the plug-in;
// every test ends with a page that leaves nothing of the plug-in's alive and saw no misuse.
#pragma once

#include <gtest/gtest.h>

#include "tests/platform/npapi/browser/test_browser.h"

namespace fp::npapi_plugin::testing {

using namespace fp::testing::npapi;

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(browser.Load(L"npVQFPAPICtrl.dll")); }
  void ExpectCleanPage() {
    browser.ClosePage();
    const auto leaks = browser.Leaks();
    EXPECT_TRUE(leaks.empty()) << leaks.size() << " left, first: " << leaks.front();
    EXPECT_TRUE(browser.faults().empty()) << browser.faults().front();
  }
  TestBrowser browser;
};

}  // namespace fp::npapi_plugin::testing
