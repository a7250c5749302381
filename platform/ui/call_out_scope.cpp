#include "platform/ui/call_out_scope.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fp::ui {
namespace {

using Deletions = std::vector<std::function<void()>>;

struct OpenScope {
  const CallOutScope* scope;
  std::uint32_t serial;
};

// What one thread keeps: its open scopes, outermost first, and the deletions that wait for
// them. Made when first needed and given back once both are empty, so that the capture threads
// keep nothing.
struct ThreadState {
  std::vector<OpenScope> open;
  std::uint32_t nextSerial = 0x5C0FE000u;
  Deletions waiting;
  bool running = false;  // the waiting deletions are being run
};

// The thread's state in a TLS slot, so that nothing has to be built or torn down with a thread.
// The slot is never given back: a deletion may still be asked for while the module's statics
// are being torn down.
DWORD Slot() noexcept {
  static const DWORD slot = ::TlsAlloc();
  return slot;
}

ThreadState* State() noexcept { return static_cast<ThreadState*>(::TlsGetValue(Slot())); }

ThreadState* MadeState() {
  ThreadState* state = State();
  if (state == nullptr) {
    auto made = std::make_unique<ThreadState>();
    ::TlsSetValue(Slot(), made.get());
    state = made.release();
  }
  return state;
}

void DropIfEmpty(ThreadState* state) noexcept {
  if (state == nullptr || !state->open.empty() || !state->waiting.empty() || state->running) return;
  ::TlsSetValue(Slot(), nullptr);
  const std::unique_ptr<ThreadState> owned(state);
}

// Forgets the scopes whose frames are gone without their destructors: a structured exception
// caught further up abandons the frames below its guard. An open scope lives in a frame of a
// caller, so at a higher address than a local of the current function (stacks grow down), and
// still holds its serial; a gone one's place lies below, or has been written over since.
void ForgetAbandoned(ThreadState& state, const void* here) noexcept {
  const auto gone = [here](const OpenScope& open) {
    return std::less<>()(static_cast<const void*>(open.scope), here) ||
           open.scope->serial() != open.serial;
  };
  state.open.erase(std::remove_if(state.open.begin(), state.open.end(), gone), state.open.end());
}

// Runs the waiting deletions. What a destructor retires in turn waits until the others have
// run, rather than running under them.
void RunWaiting(ThreadState& state) noexcept {
  state.running = true;
  while (!state.waiting.empty()) {
    Deletions batch = std::move(state.waiting);
    state.waiting.clear();
    for (std::function<void()>& deletion : batch) {
      try {
        deletion();
      } catch (...) {
      }
    }
  }
  state.running = false;
}

bool Open(ThreadState& state) noexcept { return !state.open.empty() || state.running; }

}  // namespace

CallOutScope::CallOutScope() noexcept : serial_(0) {
  const char here = 0;
  try {
    ThreadState* state = MadeState();
    ForgetAbandoned(*state, &here);
    serial_ = ++state->nextSerial;
    state->open.push_back({this, serial_});
  } catch (...) {
    // Unrecorded for want of memory: deletions meanwhile may then run under this frame.
  }
}

CallOutScope::~CallOutScope() {
  ThreadState* state = State();
  if (state == nullptr) return;
  const auto mine = std::find_if(
      state->open.rbegin(), state->open.rend(),
      [this](const OpenScope& open) { return open.scope == this && open.serial == serial_; });
  if (mine != state->open.rend()) state->open.erase(std::next(mine).base());
  const char here = 0;
  ForgetAbandoned(*state, &here);
  if (!Open(*state) && !state->waiting.empty()) RunWaiting(*state);
  DropIfEmpty(state);
}

bool InsideCallOut() noexcept {
  const char here = 0;
  ThreadState* state = State();
  if (state == nullptr) return false;
  ForgetAbandoned(*state, &here);
  return Open(*state);
}

void DeleteAfterCallOuts(std::function<void()> deletion) noexcept {
  if (!deletion) return;
  if (!InsideCallOut()) {
    // Anything waiting belongs to scopes that were abandoned: it may go now, before this one.
    if (ThreadState* state = State(); state != nullptr && !state->waiting.empty()) {
      RunWaiting(*state);
    }
    const CallOutScope scope;  // what this deletion retires runs after it
    try {
      deletion();
    } catch (...) {
    }
    return;
  }
  try {
    MadeState()->waiting.push_back(std::move(deletion));
  } catch (...) {
    // Left alive: see the header.
  }
}

std::size_t DeletionsAfterCallOuts() noexcept {
  const ThreadState* state = State();
  return state != nullptr ? state->waiting.size() : 0;
}

}  // namespace fp::ui
