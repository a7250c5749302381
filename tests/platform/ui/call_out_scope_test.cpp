#include "platform/ui/call_out_scope.h"

#include "platform/win32/structured_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace fp::ui {
namespace {

// Records its own end into a log.
struct Logged {
  Logged(std::string& log, char name) : log_(log), name_(name) {}
  ~Logged() { log_ += name_; }
  std::string& log_;
  char name_;
};

TEST(CallOutScope, OutsideAnyScopeADeletionRunsAtOnce) {
  std::string log;
  DeleteAfterCallOuts(std::make_unique<Logged>(log, 'a'));
  EXPECT_EQ(log, "a");
  EXPECT_FALSE(InsideCallOut());
}

// Nested scopes, as a handler inside an event inside a page's call: nothing goes before the
// outermost has closed, then everything in the order it was retired. What a destructor retires
// in turn runs after the others, still inside a scope, never under them.
TEST(CallOutScope, DeletionsWaitForTheOutermostScopeAndRunInOrder) {
  std::string log;
  bool insideWhileDeleting = false;
  {
    const CallOutScope outer;
    DeleteAfterCallOuts(std::make_unique<Logged>(log, 'a'));
    {
      const CallOutScope inner;
      DeleteAfterCallOuts(std::function<void()>([&] {
        insideWhileDeleting = InsideCallOut();
        log += 'b';
        DeleteAfterCallOuts(std::make_unique<Logged>(log, 'd'));
      }));
      DeleteAfterCallOuts(std::make_unique<Logged>(log, 'c'));
    }
    EXPECT_EQ(log, "");
    EXPECT_EQ(DeletionsAfterCallOuts(), 3u);
    EXPECT_TRUE(InsideCallOut());
  }
  EXPECT_EQ(log, "abcd");
  EXPECT_TRUE(insideWhileDeleting);
  EXPECT_FALSE(InsideCallOut());
  EXPECT_EQ(DeletionsAfterCallOuts(), 0u);
}

// A structured exception caught at a guard abandons the frames below it without their
// destructors, scopes included: what is retired afterwards must not wait for them for ever, and
// what waited for them goes with the next deletion outside any live scope.
TEST(CallOutScope, ScopesAbandonedByACaughtFaultHoldNothing) {
  std::string log;
  const HRESULT faulted = win32::GuardHresult([&]() -> HRESULT {
    const CallOutScope abandoned;
    DeleteAfterCallOuts(std::make_unique<Logged>(log, 'a'));
    volatile int* const nowhere = nullptr;
    *nowhere = 1;
    return S_OK;
  });
  EXPECT_TRUE(FAILED(faulted));
  EXPECT_EQ(log, "");
  EXPECT_FALSE(InsideCallOut());
  DeleteAfterCallOuts(std::make_unique<Logged>(log, 'b'));
  EXPECT_EQ(log, "ab");
  {
    const CallOutScope live;
    DeleteAfterCallOuts(std::make_unique<Logged>(log, 'c'));
    EXPECT_EQ(log, "ab");
  }
  EXPECT_EQ(log, "abc");
}

// Each window thread has its own scopes: a scope open on one does not hold another's deletions.
TEST(CallOutScope, EachThreadKeepsItsOwnScopes) {
  std::string log;
  const CallOutScope scope;
  std::thread other([&] {
    EXPECT_FALSE(InsideCallOut());
    DeleteAfterCallOuts(std::make_unique<Logged>(log, 'a'));
    EXPECT_EQ(log, "a");
  });
  other.join();
  EXPECT_TRUE(InsideCallOut());
}

}  // namespace
}  // namespace fp::ui
